#pragma once

#include "SessionHead.h"
#include "session/AlarmPoll.h"
#include "session/OperatorLock.h"
#include "session/SessionState.h"

class DeviceLink;

// The session with the board without a window, for orvane-cli bridge: the session state, the
// window's alarm poll and the head the bridge drives.
class HeadlessSession {
public:
    explicit HeadlessSession(DeviceLink& link);

    // Reads the board's state record (mode, PIR responses, stored nodes) without changing
    // anything on the board, then starts the alarm poll. Returns whether a record came; without
    // one the mode and the node positions stay unknown.
    bool start();

    SessionHead& head() { return m_head; }
    SessionState& state() { return m_state; }

private:
    DeviceLink& m_link;
    SessionState m_state;
    OperatorLock m_lock;
    AlarmPoll m_poll;
    SessionHead m_head;
};
