#pragma once

#include <QByteArray>
#include <QString>
#include <deque>
#include <mutex>
#include <optional>

// The messages that arrived on the command topics, on their way from the MQTT client's network
// thread to the thread that drives the link. Bounded: when it is full a new message is
// refused at once; the network thread never waits for the link.
class CommandQueue {
public:
    struct Message {
        QString topic;
        QByteArray payload;
    };

    explicit CommandQueue(std::size_t capacity)
        : m_capacity(capacity) {}

    // From any thread. Returns false, keeping nothing, when the queue is full; `wasEmpty` tells
    // the caller that the consumer must be woken.
    bool tryPush(Message message, bool* wasEmpty = nullptr);
    // From any thread; nothing when the queue is empty.
    std::optional<Message> pop();
    std::size_t size() const;
    std::size_t capacity() const { return m_capacity; }

private:
    const std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::deque<Message> m_messages;
};
