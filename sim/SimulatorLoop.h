#pragma once

#include "BoardControl.h"
#include "BoardModel.h"
#include "PseudoTerminal.h"
#include "ReplyOutput.h"

#include <QByteArray>
#include <cstdio>
#include <deque>
#include <optional>

// Runs the board model on the pseudo-terminal in wall-clock time: feeds it what the controller
// writes, sends what it schedules when it is due, and carries out the control channel's lines
// from standard input. Sleeps in poll() between events, so an idle simulator costs nothing.
// The board side never waits on the control side: answers nobody reads are held, not written
// with a blocking call.
class SimulatorLoop {
public:
    // With `byteTime`, both directions are paced at the line's speed: a received byte reaches
    // the board one byte time after the one before it, a sent byte leaves one byte time after
    // the one before it, as on a real wire.
    SimulatorLoop(BoardModel& board, PseudoTerminal& terminal, std::FILE* replies,
                  std::optional<std::chrono::nanoseconds> byteTime = std::nullopt);

    // Runs until "quit" or "hangup", or until `stopFd` becomes readable (a request to end the
    // process); returns the action that ended it.
    BoardControl::Action run(int stopFd = -1);

    // For an event loop of someone else's: one round of reading what the controller wrote and
    // sending what is due, without blocking; and the control lines waiting on standard input.
    void step();
    BoardControl::Action readControl();
    bool controlOpen() const { return m_controlOpen; }
    // Whether a "hangup-after" has come due.
    bool hangUpDue() const { return m_hangUpAt && now() >= *m_hangUpAt; }
    // When the loop has something to send next, if anything.
    std::optional<BoardModel::Instant> nextDue() const;
    BoardModel::Instant now() const;

private:
    int pollTimeoutMs() const;
    void readController();
    void sendDue();

    BoardModel& m_board;
    PseudoTerminal& m_terminal;
    BoardControl m_control;
    ReplyOutput m_replies; // never blocks: nobody may be reading
    QByteArray m_controlLine;
    bool m_controlOpen = true;
    std::optional<std::chrono::nanoseconds> m_byteTime;
    std::optional<BoardModel::Instant> m_hangUpAt;
    BoardModel::Instant m_receivedUntil{0};
    BoardModel::Instant m_sentUntil{0};
    std::deque<std::pair<BoardModel::Instant, char>> m_paced; // bytes waiting for their time
};
