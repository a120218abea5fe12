#pragma once

#include <QByteArray>

// The control channel's answers on standard output, written without ever blocking: whoever
// started the simulator may not read them, and the board side must go on answering the
// controller all the same. What the reader is not ready for waits here, up to a bound beyond
// which further answers are dropped.
class ReplyOutput {
public:
    explicit ReplyOutput(int fd)
        : m_fd(fd) {}

    // Queues one answer (a newline is added) and writes what the reader takes now.
    void add(const QByteArray& reply);
    // Writes what the reader takes now, without waiting.
    void flush();
    bool pending() const { return !m_queued.isEmpty(); }
    int fd() const { return m_fd; }

private:
    int m_fd;
    QByteArray m_queued;
};
