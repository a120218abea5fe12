#pragma once

#include "RemoteHead.h"
#include "link/StateRecord.h"

#include <QPoint>
#include <array>
#include <optional>

class BoardSession;

// What the bridge adds to a board session to run it without a window: the head the bridge
// drives, where the stored nodes are (for the head's position after a goto), and a start that
// reads the board's state without changing anything on it. The finder looks for the board again
// after its device vanished or while it does not answer (with "Q" only, so a board left running
// a sweep goes on).
class HeadlessService {
public:
    explicit HeadlessService(BoardSession& session);

    // Reads the board's state record (mode, PIR responses, stored nodes) without changing
    // anything on the board, then starts the alarm poll and the finder. Returns whether a record
    // came; without one the board counts as lost (the disconnected state is shown) and its mode
    // and node positions stay unknown until the finder gets a record.
    bool start();

    RemoteHead& head() { return m_head; }

private:
    void takeRecord(const StateRecord& record);
    void onNodeReached(int node);

    BoardSession& m_session;
    RemoteHead m_head;
    // Where each stored node is, in map units, as the board's last record said.
    std::optional<std::array<QPoint, StateRecord::kStoredNodes>> m_nodes;
};
