/*
 * Checks for a termination signal before forwarding open, write, read and wait calls to the
 * wrapped port, and cuts a long wait into slices so the check also runs while no bytes arrive.
 */
#include "StoppablePort.h"

#include "platform/TerminationSignals.h"

#include <algorithm>

namespace {

// How late a request to end may be noticed during a wait.
constexpr std::chrono::milliseconds kCheckInterval{50};

} // namespace

void StoppablePort::stopIfRequested() {
    if (const int signalNumber = TerminationSignals::received(); signalNumber != 0) {
        m_port.close();
        m_onStop(signalNumber);
    }
}

PortOpenResult StoppablePort::open() {
    stopIfRequested();
    return m_port.open();
}

qint64 StoppablePort::write(QByteArrayView bytes) {
    stopIfRequested();
    return m_port.write(bytes);
}

qint64 StoppablePort::bytesWaiting() {
    stopIfRequested();
    return m_port.bytesWaiting();
}

QByteArray StoppablePort::readAll() {
    stopIfRequested();
    return m_port.readAll();
}

bool StoppablePort::waitForBytes(std::chrono::nanoseconds timeout, qint64 count) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        stopIfRequested();
        const auto left = deadline - std::chrono::steady_clock::now();
        // The last slice shrinks to the time left: a 120 ms wait with no bytes becomes about 50,
        // 50 and 20 ms.
        const auto slice = std::min<std::chrono::nanoseconds>(left, kCheckInterval);
        // A deadline already passed polls once with zero, not with a negative time.
        if (m_port.waitForBytes(std::max(slice, std::chrono::nanoseconds::zero()), count))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}
