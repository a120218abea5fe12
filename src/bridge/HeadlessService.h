#pragma once

#include "RemoteHead.h"

class BoardSession;
struct StateRecord;

// What the bridge adds to a board session to run it without a window: the head the bridge
// drives, the head's position after a goto (the stored node's place in the configuration,
// once a record filled it), and a start that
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
    // The configuration's nodes are the board's: a record was taken.
    bool m_nodesKnown = false;
};
