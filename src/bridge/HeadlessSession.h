#pragma once

#include "SessionHead.h"
#include "link/StateRecord.h"
#include "session/AlarmPoll.h"
#include "session/BoardFinder.h"
#include "session/HeadCommands.h"
#include "session/HeadConfiguration.h"
#include "session/OperatorLock.h"
#include "session/SessionState.h"

#include <QPoint>
#include <array>
#include <optional>

class DeviceLink;

// The session with the board without a window, for orvane-cli bridge: the session state, the
// window's alarm poll, the head the bridge drives, and the finder that looks for the board
// again after its device vanished or while it does not answer (with "Q" only, so a board left
// running a sweep goes on).
class HeadlessSession {
public:
    explicit HeadlessSession(DeviceLink& link);

    // Reads the board's state record (mode, PIR responses, stored nodes) without changing
    // anything on the board, then starts the alarm poll and the finder. Returns whether a record
    // came; without one the board counts as lost (the disconnected state is shown) and its mode
    // and node positions stay unknown until the finder gets a record.
    bool start();

    SessionHead& head() { return m_head; }
    SessionState& state() { return m_state; }
    BoardFinder& finder() { return m_finder; }

private:
    void takeRecord(const StateRecord& record);
    void onNodeReached(int node);

    DeviceLink& m_link;
    SessionState m_state;
    HeadConfiguration m_configuration;
    OperatorLock m_lock;
    AlarmPoll m_poll;
    HeadCommands m_commands;
    SessionHead m_head;
    BoardFinder m_finder;
    // Where each stored node is, in map units, as the board's last record said.
    std::optional<std::array<QPoint, StateRecord::kStoredNodes>> m_nodes;
};
