/*
 * Ties the signals of the poll and the session to the lamps, the map markers and the relay
 * toggles. The constructor makes the connections, and from then on the signals drive everything.
 * No alarm state is kept here: raised alarms add up on the lamps and markers until one lowering
 * clears them together. Relays run both ways, a click going out to the head commands and the
 * session's state coming back through showRelay.
 */
#include "AlarmDisplay.h"

#include "AlarmLamps.h"
#include "ArrowsPanel.h"
#include "link/AlarmReport.h"
#include "map/GlyphLabel.h"
#include "map/MapWidget.h"
#include "session/AlarmPoll.h"
#include "session/HeadCommands.h"
#include "session/OperatingState.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

const QColor kRed(255, 0, 0);
const QColor kMagenta(255, 0, 255);

// Changes a copy of the lamp's own palette, so its other colours stay as they were.
void setLampColour(QLabel* lamp, const QColor& colour) {
    QPalette palette = lamp->palette();
    palette.setColor(QPalette::WindowText, colour);
    lamp->setPalette(palette);
}

int alarmNode(int alarm) {
    return NodeTable::kFirstAlarmNode - 1 + alarm;
}

} // namespace

AlarmDisplay::AlarmDisplay(AlarmPoll& poll, OperatingState& state, HeadCommands& commands,
                           AlarmLamps& lamps, MapWidget& map, ArrowsPanel& arrows, QObject* parent)
    : QObject(parent)
    , m_lamps(lamps)
    , m_map(map)
    , m_arrows(arrows) {
    connect(&poll, &AlarmPoll::alarmRaised, this, &AlarmDisplay::showRaised);
    connect(&poll, &AlarmPoll::alarmsLowered, this, &AlarmDisplay::showLowered);
    // Sets the toggle's colour and caption only; whether it is pressed follows relayChanged.
    connect(&poll, &AlarmPoll::relayIndicated, this, [this](int relay, bool on) {
        ArrowsPanel::colourToggle(m_arrows.relayToggle(relay), on);
    });
    connect(&state, &OperatingState::relayChanged, this, &AlarmDisplay::showRelay);
    connect(&m_arrows, &ArrowsPanel::relayToggled, &commands, &HeadCommands::switchRelay);
}

// The alarm must be 1..4, as the lamp lookup throws std::out_of_range for other numbers.
void AlarmDisplay::showRaised(int alarm, bool testAlarm) {
    setLampColour(m_lamps.alarmLamp(alarm), kRed);
    m_map.nodeMarker(alarmNode(alarm))->setColour(kMagenta);
    if (testAlarm)
        showTestAlarm(alarm);
}

void AlarmDisplay::showLowered() {
    // The signal names no alarm, so each input is reset, raised or not.
    for (int alarm = 1; alarm <= AlarmReport::kInputs; ++alarm) {
        setLampColour(m_lamps.alarmLamp(alarm), Qt::black);
        m_map.nodeMarker(alarmNode(alarm))->setColour(kRed);
    }
}

void AlarmDisplay::showRelay(int relay, bool on) {
    QPushButton* toggle = m_arrows.relayToggle(relay);
    // The toggle shows the session's relay; its own change would be taken for a click.
    const QSignalBlocker quiet(toggle);
    toggle->setChecked(on);
}

void AlarmDisplay::showTestAlarm(int alarm) {
    GlyphLabel* position = m_map.nodeMarker(NodeTable::kPositionMarker);
    // Raised above its sibling widgets, because it is about to cover the alarm node's marker,
    // whose top left corner it takes.
    position->raise();
    position->setTwipsTopLeft(m_map.nodeMarker(alarmNode(alarm))->twipsTopLeft());
}
