/*
 * Keeps bytes read early in front of those still in the port, so readers get them in order of
 * arrival. The reader's calls first drop what is held if the port has closed.
 */
#include "ReceivedAhead.h"

#include <utility>

qsizetype ReceivedAhead::readAhead() {
    // Tested before the read, so one read may pass the limit: 4095 held and 100 arriving make
    // 4195.
    if (m_held.size() >= kHeldLimit)
        return 0;
    const QByteArray arrived = m_port.readAll();
    m_held += arrived;
    return arrived.size();
}

PortOpenResult ReceivedAhead::open() {
    if (!m_port.isOpen())
        m_held.clear();
    return m_port.open();
}

void ReceivedAhead::close() {
    m_held.clear();
    m_port.close();
}

void ReceivedAhead::forgetIfClosed() {
    if (!m_port.isOpen())
        m_held.clear();
}

qint64 ReceivedAhead::bytesWaiting() {
    forgetIfClosed();
    return m_held.size() + m_port.bytesWaiting();
}

QByteArray ReceivedAhead::readAll() {
    forgetIfClosed();
    QByteArray bytes = std::exchange(m_held, {});
    bytes += m_port.readAll();
    return bytes;
}

bool ReceivedAhead::waitForBytes(std::chrono::nanoseconds timeout, qint64 count) {
    forgetIfClosed();
    if (m_held.size() >= count)
        return true;
    // With 10 held and 46 asked for, the port must bring only 36.
    return m_port.waitForBytes(timeout, count - m_held.size());
}
