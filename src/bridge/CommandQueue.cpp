/*
 * Hands messages over first in, first out, with the deque touched only under one mutex.
 */
#include "CommandQueue.h"

bool CommandQueue::tryPush(Message message, bool* wasEmpty) {
    const std::lock_guard lock(m_mutex);
    if (m_messages.size() >= m_capacity)
        return false;
    // Looked at before the push and under the same lock; a refused message leaves the caller's
    // flag untouched.
    if (wasEmpty)
        *wasEmpty = m_messages.empty();
    m_messages.push_back(std::move(message));
    return true;
}

std::optional<CommandQueue::Message> CommandQueue::pop() {
    const std::lock_guard lock(m_mutex);
    if (m_messages.empty())
        return std::nullopt;
    Message message = std::move(m_messages.front());
    m_messages.pop_front();
    return message;
}

std::size_t CommandQueue::size() const {
    const std::lock_guard lock(m_mutex);
    return m_messages.size();
}
