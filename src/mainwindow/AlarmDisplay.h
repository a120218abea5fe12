#pragma once

#include <QObject>
#include <array>

class AlarmLamps;
class ArrowsPanel;
class DeviceLink;
class MapWidget;
class OperatorLock;
class PirGrid;
class QTimer;

// The alarm poll and the alarm display. Every 500 ms (Timer1) everything received is read;
// while reports keep coming, each reported alarm's lamp is red and its alarm node magenta, the
// relay toggles show what the PIR responses prescribe, and the map is locked. The first poll
// without a report ends the display: the toggles get their saved states back (sending the
// relay commands), lamps go black, alarm nodes red, the map unlocks. A test alarm shows the
// same display for 3 s (Timer2) and drives the relays for real.
//
// AlarmClear is kept by the relay toggles it governs (ArrowsPanel).
class AlarmDisplay final : public QObject {
    Q_OBJECT

public:
    AlarmDisplay(DeviceLink& link, AlarmLamps& lamps, MapWidget& map, ArrowsPanel& arrows,
                 PirGrid& responses, QTimer& timer1, QTimer& timer2, OperatorLock& lock,
                 QObject* parent = nullptr);

    // The alarm poll, at every tick of Timer1.
    void Timer1_Timer();
    // The end of a test alarm (and the tick 3 s after the window was created).
    void Timer2_Timer();
    // Draws the display for alarm 1..4.
    void RaiseAlarm(int alarm, bool testAlarm);
    // A right press on alarm node 8 + alarm: relays saved, the poll paused for 3 s, the alarm
    // raised as a test and the position marker put on the bell.
    void raiseTestAlarm(int alarm);

    std::array<bool, 2> SavedRelays{false, false};

signals:
    // What the display goes through, for the alarm history. A poll read a report of `input`
    // (1..4, or 0 when the number after the "A" is unusable); before the display is drawn.
    void alarmReported(int input);
    // RaiseAlarm set the relay toggles to these states (true: on).
    void relaysApplied(bool relay1, bool relay2);
    // A test alarm of input `alarm` was raised from its bell.
    void testAlarmRaised(int alarm);
    // The first poll without a report ended a display.
    void displayEnded();

private:
    void saveRelays();

    DeviceLink& m_link;
    AlarmLamps& m_lamps;
    MapWidget& m_map;
    ArrowsPanel& m_arrows;
    PirGrid& m_responses;
    QTimer& m_timer1;
    QTimer& m_timer2;
    OperatorLock& m_lock;
};
