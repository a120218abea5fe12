#include "ReplyOutput.h"

#include <algorithm>
#include <poll.h>
#include <unistd.h>

namespace {

// Answers held for a reader that does not read: many thousand "state" answers.
constexpr qsizetype kMostQueuedBytes = 1024 * 1024;
// A pipe or terminal that polls writable takes at least this much without blocking.
constexpr qsizetype kChunkBytes = 256;

} // namespace

void ReplyOutput::add(const QByteArray& reply) {
    if (m_queued.size() + reply.size() < kMostQueuedBytes)
        m_queued += reply + '\n';
    flush();
}

void ReplyOutput::flush() {
    while (!m_queued.isEmpty()) {
        pollfd out{m_fd, POLLOUT, 0};
        if (::poll(&out, 1, 0) != 1 || !(out.revents & POLLOUT))
            return;
        const ssize_t written =
            ::write(m_fd, m_queued.constData(), std::min(m_queued.size(), kChunkBytes));
        if (written <= 0) {
            // The reader is gone for good: nobody will ever see these answers.
            if (out.revents & (POLLERR | POLLHUP))
                m_queued.clear();
            return;
        }
        m_queued.remove(0, written);
    }
}
