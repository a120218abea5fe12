#pragma once

#include <QObject>

class AlarmLamps;
class AlarmPoll;
class HeadCommands;
class ArrowsPanel;
class MapWidget;
class OperatingState;

// The window's view of the alarm poll: a raised alarm's lamp red and its alarm node magenta,
// every lamp black and every alarm node red when the alarms are lowered, the relay toggles
// following the session's relays (coloured green on, red off, when a relay is switched or
// prescribed), the position marker on the bell of a test alarm. The operator's toggle clicks go
// to the poll, which decides whether they reach the board.
class AlarmDisplay final : public QObject {
    Q_OBJECT

public:
    AlarmDisplay(AlarmPoll& poll, OperatingState& state, HeadCommands& commands, AlarmLamps& lamps,
                 MapWidget& map, ArrowsPanel& arrows, QObject* parent = nullptr);

private:
    void showRaised(int alarm, bool testAlarm);
    void showLowered();
    void showRelay(int relay, bool on);
    // The position marker on the bell of a test alarm.
    void showTestAlarm(int alarm);

    AlarmLamps& m_lamps;
    MapWidget& m_map;
    ArrowsPanel& m_arrows;
};
