#pragma once

#include "link/StateRecord.h"

#include <QByteArray>
#include <QObject>
#include <chrono>
#include <optional>

class AlarmPoll;
class DeviceLink;
class QTimer;
class OperatingState;

// Finds the board again after a lost device or a board that stopped answering, without
// changing anything on it. While it is on, the window is in use (setup not open) and the port
// has failed or the disconnected state is shown, it probes every kProbeInterval: it reopens the
// same port's device when it is closed, and sends "Q" only, the one command that changes
// nothing on the board. The reply is collected as it arrives (kCollectInterval), never waited
// for on the window thread; it is decided at kProbeReplyWait or as soon as a record's worth of
// bytes is there, with the same checks as the download. A whole record clears the disconnected
// state and the head position (no longer known) and is handed on (boardFound); anything else
// waits for the next probe.
//
// While a probe's reply is being collected (from its "Q" to the decision), the reply's bytes
// are the finder's: the alarm poll is held, so that no byte of a record (which may hold 65,
// "A") is ever read as an alarm report. Between probes the poll reads the port as always, so
// reports are shown and a display ends at the first poll without one.
//
// Probe period: a probe starts at a tick with no probe in flight, so a silent board is asked
// at most every kProbeInterval + kProbeReplyWait (2 s), and a device that comes back is opened
// within kProbeInterval. A record needs about 50 ms on the line at 9600 baud, so 1 s of reply
// wait leaves a wide margin for slow adapters, while a returning board is found well within
// 3 s and the line carries at most one "Q" a second.
class BoardFinder final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kProbeInterval{1000};
    static constexpr std::chrono::milliseconds kProbeReplyWait{1000};
    static constexpr std::chrono::milliseconds kCollectInterval{20};

    BoardFinder(DeviceLink& link, OperatingState& state, AlarmPoll& alarmPoll,
                QObject* parent = nullptr);

    // Off by default: the program turns it on from the operator's preference. Turning it off
    // ends a probe in flight, which gives the port's bytes back to the alarm poll.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // Whether it is looking for the board now (between the first probe and the find, or until
    // it is no longer needed).
    bool isLooking() const { return m_looking; }
    bool isProbing() const { return m_probeSentAt.has_value(); }

    // The probe timer's tick: starts a probe when one is needed and none is in flight.
    void probe();
    // The collect timer's tick: takes what arrived and decides when the reply is complete or
    // its wait is over. Blocks at most the link's late-byte grace.
    void collect();

signals:
    void lookingChanged(bool looking);
    // A whole record came back; the disconnected state is already cleared.
    void boardFound(const StateRecord& record);

private:
    bool needed() const;
    void setLooking(bool looking);
    void endProbe();
    // Drops a probe in flight.
    void stopLooking();

    DeviceLink& m_link;
    OperatingState& m_state;
    AlarmPoll& m_alarmPoll;
    QTimer* m_probeTimer;
    QTimer* m_collectTimer;
    bool m_enabled = false;
    bool m_looking = false;
    // When the probe in flight sent its "Q", on the link's clock.
    std::optional<std::chrono::nanoseconds> m_probeSentAt;
    QByteArray m_reply;
};
