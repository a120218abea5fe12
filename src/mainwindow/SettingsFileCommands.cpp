/*
 * Moves a configuration between the session and a settings file the operator picks. The two
 * handlers for a chosen command only obtain a path and pass it to save or open, which also work
 * when called with a path directly. Opening goes in stages: the file is read into a
 * BoardConfiguration or a refusal, the configuration is handed to the upload with the link, the
 * commands and the display, and the outcome is then reported.
 */
#include "SettingsFileCommands.h"

#include "OpenProgress.h"
#include "WindowConfigurationDisplay.h"
#include "dialogs/UserDialogs.h"
#include "map/MapHost.h"
#include "platform/ProductInfo.h"
#include "session/HeadCommands.h"
#include "settings/ConfigurationUpload.h"
#include "settings/SettingsFile.h"
#include "settings/SetupFile.h"

#include <QFileInfo>

// Only references are kept, so the window, display, link, commands, dialogs and host must all
// outlive this object.
SettingsFileCommands::SettingsFileCommands(QWidget& window, WindowConfigurationDisplay& display,
                                           DeviceLink& link, HeadCommands& commands,
                                           UserDialogs& dialogs, MapHost& host, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_display(display)
    , m_link(link)
    , m_commands(commands)
    , m_dialogs(dialogs)
    , m_host(host) {}

void SettingsFileCommands::reportSaveFailure(FileFailure failure) {
    m_dialogs.showMessage(&m_window, ProductInfo::productName(),
                          fileFailureMessage(FileAction::Saving, failure), UserDialogs::Icon::None);
}

void SettingsFileCommands::onSaveChosen() {
    const auto path = m_dialogs.saveFileName(&m_window, m_folder.current(), SettingsFile::filter(),
                                             SettingsFile::suffix());
    // No path and an empty path both end the command, with nothing remembered or written.
    if (path && !path->isEmpty()) {
        // Remembered before the save, so the folder counts as used even when the save then fails.
        m_folder.remember(*path);
        save(*path);
    }
}

void SettingsFileCommands::save(const QString& path) {
    // The file says what the window shows: an emptied box is no value to write. Nothing is
    // written then, and the file keeps what it held.
    if (!m_display.settingsHoldWholeNumbers()) {
        reportSaveFailure(FileFailure::NotAnInteger);
        return;
    }
    // The values come from the configuration, not from the boxes' text. A returned value means
    // failure; an empty optional means the file was written.
    if (const auto failure = SettingsFile::save(path, m_commands.configuration().values()))
        reportSaveFailure(*failure);
}

void SettingsFileCommands::onOpenChosen() {
    const auto path = m_dialogs.openFileName(&m_window, m_folder.current(), SettingsFile::filter());
    if (path && !path->isEmpty()) {
        m_folder.remember(*path);
        open(*path);
    }
}

void SettingsFileCommands::open(const QString& path) {
    // The whole file is checked before anything is shown or sent.
    const SettingsFile::Reading file = SettingsFile::read(path);
    // The std::get further down relies on this return, since on a refusal it would throw.
    if (const auto* refusal = std::get_if<SettingsFile::Refusal>(&file)) {
        m_dialogs.showMessage(&m_window, ProductInfo::productName(),
                              SettingsFile::refusalMessage(*refusal, path),
                              UserDialogs::Icon::None);
        return;
    }
    // These three outlive the block below, which destroys the progress window before a message
    // about the outcome opens.
    ConfigurationUpload::Result result;
    int valuesTaken = 0;
    bool windowClosing = false;
    {
        OpenProgress progress(QFileInfo(path).fileName(), &m_window);
        progress.show();
        result = ConfigurationUpload::run(m_link, m_commands, std::get<BoardConfiguration>(file),
                                          m_display, progress);
        // Read here because the progress window is gone after the block.
        valuesTaken = progress.valuesReached();
        windowClosing = progress.isWindowClosing();
    }
    // Closing the window stopped the Open: the program is ending, nothing to say.
    if (result.stopped && !windowClosing) {
        // Chained arg calls fill the lowest marker left, so their order must stay values reached,
        // total, commands answered.
        m_dialogs.showMessage(
            &m_window, ProductInfo::productName(),
            QStringLiteral("Opening the settings file was cancelled after %1 of %2 values: %3 "
                           "commands were answered, the rest was not sent.\n"
                           "The window shows what the Orvane Module now holds.")
                .arg(valuesTaken)
                .arg(ConfigurationUpload::kValues)
                .arg(result.commandsAnswered),
            UserDialogs::Icon::Information);
    }
    if (result.boardLost) {
        m_dialogs.showMessage(
            &m_window, ProductInfo::productName(),
            QStringLiteral("The Orvane Module stopped answering while the settings file was sent: "
                           "%1 commands were answered, the rest was not sent.\n"
                           "Please check the connection, then open the file again.")
                .arg(result.commandsAnswered),
            UserDialogs::Icon::Error);
    }
    // Reached after a complete, cancelled or broken-off upload alike, but not after a refused
    // file. The two-argument arg fills both markers in one pass, so a percent sign in the file
    // name cannot be taken for a marker.
    if (const QString commitError = m_display.takeCommitError(); !commitError.isEmpty())
        m_host.reportError(QStringLiteral("The setup could not be saved in %1: %2")
                               .arg(SetupFile::fileName(), commitError));
}
