#include "SettingsFileCommands.h"

#include "WindowConfigurationDisplay.h"
#include "dialogs/UserDialogs.h"
#include "map/MapHost.h"
#include "platform/ProductInfo.h"
#include "session/HeadCommands.h"
#include "settings/ConfigurationUpload.h"
#include "settings/SettingsFile.h"
#include "settings/SetupFile.h"

#include <QApplication>

namespace {

// The hourglass for as long as Open runs, whichever way it ends.
struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace

SettingsFileCommands::SettingsFileCommands(const WindowPanels& panels, OperatingState& state,
                                           DeviceLink& link, HeadCommands& commands,
                                           UserDialogs& dialogs, MapHost& host, QObject* parent)
    : QObject(parent)
    , m_panels(panels)
    , m_state(state)
    , m_link(link)
    , m_commands(commands)
    , m_dialogs(dialogs)
    , m_host(host) {}

void SettingsFileCommands::reportSaveFailure(FileFailure failure) {
    m_dialogs.showMessage(&m_panels.window, ProductInfo::productName(),
                          fileFailureMessage(FileAction::Saving, failure), UserDialogs::Icon::None);
}

void SettingsFileCommands::onSaveChosen() {
    const auto path =
        m_dialogs.saveFileName(&m_panels.window, m_folder.current(), SettingsFile::filter());
    if (path && !path->isEmpty()) {
        m_folder.remember(*path);
        save(*path);
    }
}

void SettingsFileCommands::save(const QString& path) {
    if (const auto failure = SettingsFile::save(path, m_commands.configuration().values()))
        reportSaveFailure(*failure);
}

void SettingsFileCommands::onOpenChosen() {
    const auto path =
        m_dialogs.openFileName(&m_panels.window, m_folder.current(), SettingsFile::filter());
    if (path && !path->isEmpty()) {
        m_folder.remember(*path);
        open(*path);
    }
}

void SettingsFileCommands::open(const QString& path) {
    // The whole file is checked before anything is shown or sent.
    const SettingsFile::Reading file = SettingsFile::read(path);
    if (const auto* refusal = std::get_if<SettingsFile::Refusal>(&file)) {
        m_dialogs.showMessage(&m_panels.window, ProductInfo::productName(),
                              SettingsFile::refusalMessage(*refusal, path),
                              UserDialogs::Icon::None);
        return;
    }
    WindowConfigurationDisplay display(m_panels, m_state, m_commands.configuration(), m_host);
    std::optional<BusyPointer> busy(std::in_place);
    const ConfigurationUpload::Result result =
        ConfigurationUpload::run(m_link, m_commands, std::get<BoardConfiguration>(file), display);
    busy.reset();
    if (result.boardLost) {
        m_dialogs.showMessage(
            &m_panels.window, ProductInfo::productName(),
            QStringLiteral("The Orvane Module stopped answering while the settings file was sent: "
                           "%1 commands were answered, the rest was not sent.\n"
                           "Please check the connection, then open the file again.")
                .arg(result.commandsAnswered),
            UserDialogs::Icon::Error);
    }
    if (!display.commitError().isEmpty())
        m_host.reportError(QStringLiteral("The setup could not be saved in %1: %2")
                               .arg(SetupFile::fileName(), display.commitError()));
}
