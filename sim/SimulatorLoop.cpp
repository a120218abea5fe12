/*
 * Connects the board model to the pseudo-terminal and standard input in real time. Controller
 * bytes go through readController() into the model, and sendDue() takes out what the model has
 * scheduled by now. run() drives this with its own poll() loop, while step() and readControl()
 * offer the same work to a foreign event loop. With a byte time set, both directions pass through
 * pacing clocks that space the bytes out.
 */
#include "SimulatorLoop.h"

#include <algorithm>
#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace {

// The loop wakes at least this often, so that nothing it owes is ever late by more.
constexpr int kLongestSleepMs = 100;
constexpr qsizetype kMaxControlLineBytes = 256;

} // namespace

SimulatorLoop::SimulatorLoop(BoardModel& board, PseudoTerminal& terminal, std::FILE* replies,
                             std::optional<std::chrono::nanoseconds> byteTime)
    : m_board(board)
    , m_terminal(terminal)
    , m_control(board)
    , m_replies(fileno(replies))
    , m_byteTime(byteTime) {}

BoardModel::Instant SimulatorLoop::now() const {
    // A steady clock keeps schedules intact when the system time is changed.
    return std::chrono::duration_cast<BoardModel::Instant>(
        std::chrono::steady_clock::now().time_since_epoch());
}

// The earliest of three: the model's next output, a pending hang-up and the first paced byte.
std::optional<BoardModel::Instant> SimulatorLoop::nextDue() const {
    auto next = m_board.nextOutputAt();
    if (m_hangUpAt && (!next || *m_hangUpAt < *next))
        next = m_hangUpAt;
    if (!m_paced.empty() && (!next || m_paced.front().first < *next))
        next = m_paced.front().first;
    return next;
}

void SimulatorLoop::step() {
    readController();
    m_replies.flush();
    sendDue();
}

int SimulatorLoop::pollTimeoutMs() const {
    const auto next = nextDue();
    if (!next)
        return kLongestSleepMs;
    // Rounded up, since rounding 0.4 ms down to 0 would make poll() spin until the moment came. An
    // overdue time gives a negative wait, which is clamped to 0.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - now()).count();
    return static_cast<int>(std::clamp<long long>(wait, 0, kLongestSleepMs));
}

BoardControl::Action SimulatorLoop::run(int stopFd) {
    for (;;) {
        // poll() ignores negative descriptors, so a closed control channel, an absent stopFd or an
        // empty reply queue takes no part. Watching the reply descriptor with nothing queued would
        // wake the loop constantly.
        pollfd fds[4] = {{m_terminal.controllerFd(), POLLIN, 0},
                         {stopFd, POLLIN, 0},
                         {m_controlOpen ? STDIN_FILENO : -1, POLLIN, 0},
                         {m_replies.pending() ? m_replies.fd() : -1, POLLOUT, 0}};
        ::poll(fds, 4, pollTimeoutMs());
        if (fds[0].revents & POLLIN)
            readController();
        if (fds[1].revents & POLLIN)
            return BoardControl::Action::Quit;
        // A closed pipe may report only POLLHUP; reading it then finds the end and closes the
        // channel.
        if (fds[2].revents & (POLLIN | POLLHUP)) {
            const BoardControl::Action action = readControl();
            if (action != BoardControl::Action::None)
                return action;
        }
        m_replies.flush();
        sendDue();
        if (hangUpDue())
            return BoardControl::Action::HangUp;
    }
}

void SimulatorLoop::readController() {
    const QByteArray bytes = m_terminal.read();
    if (bytes.isEmpty())
        return;
    if (!m_byteTime) {
        m_board.receive(bytes, now());
        return;
    }
    // The pseudo-terminal delivers at once; the wire would deliver a byte a byte time apart.
    for (char byte : bytes) {
        // Bytes queue behind one another, but an idle line restarts from now. With a 1 ms byte
        // time, three bytes read at 10 ms are stamped 11, 12 and 13 ms, and the model times its
        // replies from those stamps.
        m_receivedUntil = std::max(m_receivedUntil, now()) + *m_byteTime;
        m_board.receive(QByteArrayView(&byte, 1), m_receivedUntil);
    }
}

BoardControl::Action SimulatorLoop::readControl() {
    char buffer[512];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
        // No control channel (started in the background): the board simply runs on.
        m_controlOpen = false;
        return BoardControl::Action::None;
    }
    BoardControl::Action last = BoardControl::Action::None;
    for (ssize_t i = 0; i < got; ++i) {
        // A line may arrive over several reads; m_controlLine holds the unfinished part until its
        // newline.
        if (buffer[i] != '\n') {
            if (m_controlLine.size() < kMaxControlLineBytes)
                m_controlLine.append(buffer[i]);
            continue;
        }
        const auto outcome = m_control.execute(QString::fromUtf8(m_controlLine), now());
        m_controlLine.clear();
        if (outcome.action == BoardControl::Action::HangUpLater) {
            // Only the time is noted here, and the lines that follow still run. A later
            // "hangup-after" replaces the earlier time.
            m_hangUpAt = now() + outcome.delay;
            m_replies.add(outcome.reply.toUtf8());
            continue;
        }
        if (!outcome.reply.isEmpty())
            m_replies.add(outcome.reply.toUtf8());
        if (outcome.action != BoardControl::Action::None)
            last = outcome.action;
        // An action that ends the run leaves the remaining lines of this buffer unexecuted.
        if (last != BoardControl::Action::None)
            break;
    }
    return last;
}

void SimulatorLoop::sendDue() {
    const BoardModel::Instant t = now();
    const QByteArray due = m_board.takeOutput(t);
    if (!m_byteTime) {
        if (!due.isEmpty())
            m_terminal.write(due);
        return;
    }
    // A byte arrives at the far end when its last bit has gone out.
    for (char byte : due) {
        // New bytes are stamped at least one byte time after t, so they wait for a later round;
        // nextDue() sees the front of m_paced and wakes the loop for it.
        m_sentUntil = std::max(m_sentUntil, t) + *m_byteTime;
        m_paced.emplace_back(m_sentUntil, byte);
    }
    QByteArray ready;
    while (!m_paced.empty() && m_paced.front().first <= t) {
        ready += m_paced.front().second;
        m_paced.pop_front();
    }
    if (!ready.isEmpty())
        m_terminal.write(ready);
}
