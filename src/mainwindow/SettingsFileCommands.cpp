#include "SettingsFileCommands.h"

#include "MainWindow.h"
#include "NumericText.h"
#include "PirGrid.h"
#include "StatusPanels.h"
#include "TopBar.h"
#include "link/Command.h"
#include "link/DeviceLink.h"
#include "map/GlyphLabel.h"
#include "map/LimitDrawing.h"
#include "map/MapHost.h"
#include "map/MapWidget.h"
#include "platform/ProductInfo.h"
#include "platform/UserDialogs.h"
#include "settings/SettingsFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <cmath>

namespace {

constexpr int kModes = 3;

// The hourglass for as long as Open runs, whichever way it ends.
struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// The whole number a box's text stands for, rounded half to even; empty text counts as
// `ifEmpty` when given.
std::variant<int, FileFailure> integerOf(const QString& text,
                                         std::optional<int> ifEmpty = std::nullopt) {
    if (text.trimmed().isEmpty() && ifEmpty)
        return *ifEmpty;
    const auto number = NumericText::parse(text);
    if (!number)
        return FileFailure::NotAnInteger;
    const double rounded = std::nearbyint(*number);
    if (rounded < -32768 || rounded > 32767)
        return FileFailure::OutOfRange;
    return static_cast<int>(rounded);
}

} // namespace

SettingsFileCommands::SettingsFileCommands(MainWindow& window, DeviceLink& link,
                                           UserDialogs& dialogs, MapHost& host, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_link(link)
    , m_dialogs(dialogs)
    , m_host(host) {}

void SettingsFileCommands::report(const char* action, FileFailure failure) {
    const FileFailureText text = describe(failure);
    m_dialogs.showMessage(&m_window, ProductInfo::productName(),
                          QStringLiteral("Error %1 in %2 file: %3")
                              .arg(text.number)
                              .arg(QLatin1StringView(action), text.description),
                          UserDialogs::Icon::None);
}

void SettingsFileCommands::pause() {
    m_link.commandPause(DeviceLink::PauseRule::SkipWhileDisconnected);
}

void SettingsFileCommands::mnuFSave_Click() {
    const auto path = m_dialogs.saveFileName(&m_window, QCoreApplication::applicationDirPath(),
                                             SettingsFile::filter());
    if (path && !path->isEmpty())
        save(*path);
}

void SettingsFileCommands::save(const QString& path) {
    // Every value is gathered and checked before the file is touched.
    SettingsFile::Values values{};
    TopBar& bar = *m_window.topBar();
    const std::array<std::variant<int, FileFailure>, 6> head{
        bar.cmbModes()->currentIndex(),
        integerOf(bar.pan()->box()->text()),
        integerOf(bar.dwell()->box()->text()),
        m_window.pirGrid()->responseMask(),
        integerOf(m_window.statusBar()->nodeCountTag(), 0),
        integerOf(bar.tilt()->box()->text()),
    };
    for (int i = 0; i < 6; ++i) {
        if (const auto* failure = std::get_if<FileFailure>(&head[i])) {
            report("saving", *failure);
            return;
        }
        values[i] = std::get<int>(head[i]);
    }
    for (int node = 0; node < SettingsFile::kNodes; ++node) {
        const QPoint point = m_window.map()->mapPointOfNode(node);
        values[6 + 2 * node] = point.x();
        values[7 + 2 * node] = point.y();
    }
    const ServoLimits committed = m_host.committedLimits();
    values[36] = committed.panMax;
    values[37] = committed.panMin;
    values[38] = committed.tiltMax;
    values[39] = committed.tiltMin;
    if (const auto failure = SettingsFile::save(path, values))
        report("saving", *failure);
}

void SettingsFileCommands::mnuFOpen_Click() {
    const auto path = m_dialogs.openFileName(&m_window, QCoreApplication::applicationDirPath(),
                                             SettingsFile::filter());
    if (path && !path->isEmpty())
        open(*path);
}

void SettingsFileCommands::open(const QString& path) {
    SettingsFile::Reader file;
    if (const auto failure = file.open(path)) {
        report("opening", *failure);
        return;
    }
    std::optional<BusyPointer> busy(std::in_place);
    std::optional<FileFailure> failed;
    // The next value of the file; after a failure, nothing more is read.
    const auto read = [&file, &failed]() -> std::optional<int> {
        if (failed)
            return std::nullopt;
        const auto value = file.next();
        if (const auto* failure = std::get_if<FileFailure>(&value)) {
            failed = *failure;
            return std::nullopt;
        }
        return std::get<int>(value);
    };
    const auto stop = [&] {
        busy.reset();
        report("opening", *failed);
    };

    std::array<int, 6> head{};
    for (int& value : head) {
        if (const auto v = read())
            value = *v;
        else
            return stop();
    }
    const auto [mode, panSpeed, dwell, mask, nodeCount, tiltSpeed] = head;
    TopBar& bar = *m_window.topBar();

    m_link.SendCommand(Command::panSpeed(QString::number(panSpeed)));
    pause();
    m_link.SendCommand(Command::tiltSpeed(QString::number(tiltSpeed)));
    pause();
    m_link.SendCommand(Command::dwell(QString::number(dwell)));
    pause();
    if (mode < -1 || mode >= kModes) {
        failed = FileFailure::NoSuchMode;
        return stop();
    }
    bar.cmbModes()->setCurrentIndex(mode);
    m_link.SendCommand(Command::mode(mode));
    pause();
    bar.pan()->box()->setText(QString::number(panSpeed));
    bar.dwell()->box()->setText(QString::number(dwell));
    // The count goes to the board too: a loaded configuration should run as it was saved.
    m_window.setNodeCount(QString::number(nodeCount));
    m_link.SendCommand(Command::nodeCount(QString::number(nodeCount)));
    pause();
    bar.tilt()->box()->setText(QString::number(tiltSpeed));
    for (int k = 0; k < PirGrid::kBoxes; ++k) {
        m_window.pirGrid()->chkPIRResponse(k)->setChecked(false);
        if (mask & (1 << k))
            m_window.pirGrid()->chkPIRResponse(k)->setChecked(true);
    }
    m_window.pirGrid()->setResponseMask(mask);

    MapWidget& map = *m_window.map();
    for (int node = 0; node < SettingsFile::kNodes; ++node) {
        const auto pan = read();
        const auto tilt = read();
        if (!pan || !tilt)
            return stop();
        map.placeNode(node, {*pan, *tilt});
        map.joinSweepLine();
        m_link.SendCommand(Command::panTo(*pan));
        pause();
        m_link.SendCommand(Command::tiltTo(*tilt));
        pause();
        m_link.SendCommand(*Command::storeNode(node));
        if (node == NodeTable::kHome) {
            m_window.PanPos = *pan;
            m_window.TiltPos = *tilt;
            m_window.showPosition();
        }
        pause();
    }

    using Field = MapHost::LimitField;
    for (const Field field : {Field::PanMax, Field::PanMin, Field::TiltMax, Field::TiltMin}) {
        const auto limit = read();
        if (!limit)
            return stop();
        m_host.setWorkingLimit(field, *limit);
    }
    // The loaded limits are committed, as a limit drag or Done commits them: the value labels,
    // setup.res and a later Save then agree with what the map shows.
    if (const QString error = m_host.commitSetup(); !error.isEmpty())
        m_host.reportError(error);
    const ServoLimits limits = m_host.workingLimits();
    LimitDrawing::DrawLimits(map, *m_window.panStrip(), *m_window.tiltStrip(), limits,
                             m_host.committedLimits());
    LimitDrawing::placeLimitMarkers(*m_window.panStrip(), *m_window.tiltStrip(), limits);
    LimitDrawing::ShowLimitValues(*m_window.panStrip(), *m_window.tiltStrip(),
                                  m_host.committedLimits());

    m_link.SendCommand(*Command::goToNode(NodeTable::kHome));
    map.lblNode(NodeTable::kPositionMarker)
        ->setTwipsTopLeft(map.lblNode(NodeTable::kHome)->twipsTopLeft());
    m_window.showPosition();
}
