#pragma once

#include <QList>
#include <QObject>
#include <chrono>
#include <optional>

class DeviceLink;
class HeadConfiguration;
class QTimer;
class OperatingState;
class RelaySwitch;

// The alarm poll and the rules of the alarm display, without any widget. Every 500 ms
// (alarmPollTimer) everything received is read; while reports keep coming, every reported input
// is raised, the relays take what the PIR responses of the poll's first report prescribe
// (without a command: the board switches them itself), and the map is locked. The first poll
// without a report ends the display: the relays get their saved states back (the relay commands go
// through RelaySwitch, the one sender of relay commands) and every alarm is lowered. A test alarm
// shows the same display for 3 s (testAlarmTimer), with the poll paused, and drives the relays for
// real.
//
// A poll's reports are all those received since the last poll, whoever read them: its own read,
// and what an exchange, a drain or a record read took in between (the link's report listener
// hears them all). So a report is never lost to another reader, and a poll is quiet only when
// the board reported nothing since the last one. Each input is told once as it is first heard
// (alarmArrived), at the moment its bytes are read, and ends on its own at the first poll that
// heard no report of it (inputEnded).
//
// The state it keeps lives in the session state (alarm clear, report shown, reported inputs,
// test alarm, saved relays, the relays themselves); views draw it from the signals below.
class AlarmPoll final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kPollInterval{500};
    static constexpr std::chrono::milliseconds kTestAlarmTime{3000};

    // The relays follow the PIR responses of `configuration`, switched through `relays`.
    AlarmPoll(DeviceLink& link, OperatingState& state, const HeadConfiguration& configuration,
              RelaySwitch& relays, QObject* parent = nullptr);

    // Both timers, as the window's load starts them: the poll, and the test-alarm timer's
    // first tick 3 s later (which takes the relays from the operator until the next poll).
    void startAll();
    void resume();
    void pause();
    bool isPolling() const;
    // While another reader owns the port's received bytes (the board finder collecting the
    // reply to its "Q", whose record bytes may be "A"), a poll reads nothing and changes
    // nothing. The hold lasts at most the finder's reply wait (1 s), so a display ends at most
    // one poll period after the probe's end; ending it at a poll that read nothing would switch
    // the relays back and forth while a board that keeps reporting is probed. Unlike pause(),
    // this outlasts whatever restarts the poll timer meanwhile.
    void setPortHeld(bool held) { m_portHeld = held; }
    bool isPortHeld() const { return m_portHeld; }
    // The test-alarm timer runs (a test alarm is on show, or the start's 3 s are not over).
    bool isTestAlarmTiming() const;

    // One poll, at every tick of the poll timer.
    void poll();
    // The end of a test alarm (and the tick 3 s after the start).
    void endTestAlarm();
    // A test alarm of input 1..4: relays saved, the poll paused for 3 s, the alarm raised as a
    // test, which drives the relays.
    void raiseTestAlarm(int alarm);

signals:
    // What the display goes through, for the alarm history and any other observer. A poll read
    // a report of `input` (1..4, or 0 when the number after the "A" is unusable); before the
    // display is drawn.
    void alarmReported(int input);
    // A report of `input` (as alarmReported) was heard, by whichever reader, and `input` was
    // not told since it last ended; for what must not wait for the next poll, which draws the
    // display (the MQTT alarm message, the history's start).
    void alarmArrived(int input);
    // A poll heard no report of `input` since the last one: that input's alarm is over, though
    // the display may go on for others.
    void inputEnded(int input);
    // A raised alarm set the relays to these states (true: on).
    void relaysApplied(bool relay1, bool relay2);
    // A test alarm of input `alarm` was raised.
    void testAlarmRaised(int alarm);
    // The first poll without a report ended a display.
    void displayEnded();

    // For views: input `alarm` (1..4) is raised (its lamp red, its alarm node magenta).
    void alarmRaised(int alarm, bool testAlarm);
    // A poll without a report: every alarm lowered (lamps black, alarm nodes red).
    void alarmsLowered();
    // Relay `relay` was switched by a command (RelaySwitch's news, passed on), or prescribed by
    // a reported alarm: its toggle's colour shows `on`.
    void relayIndicated(int relay, bool on);
    // What is known of relay `relay` on the board: `on` after a relay command the board answered
    // or a reported alarm (the board switches its relays itself by the PIR responses); nothing
    // after a relay command it did not answer.
    void relayKnown(int relay, std::optional<bool> on);

private:
    void saveRelays();
    // The relays take what the PIR responses of input `alarm` prescribe.
    void applyResponses(int alarm, bool testAlarm);
    void hearReport(int input);
    // Ends every input told that is not in `heard`.
    void endInputsNotIn(const QList<int>& heard);

    DeviceLink& m_link;
    OperatingState& m_state;
    const HeadConfiguration& m_configuration;
    RelaySwitch& m_relays;
    QTimer* m_pollTimer;
    QTimer* m_testAlarmTimer;
    bool m_portHeld = false;
    // The inputs told (alarmArrived) and not ended yet.
    QList<int> m_toldInputs;
    // The last poll ended on an "A" whose digit had not come.
    bool m_reportPendingAtLastPoll = false;
};
