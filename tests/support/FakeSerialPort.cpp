/*
 * Joins the board model to a program that expects a serial port, with time taken from the virtual
 * clock. write() hands bytes straight to the board, which schedules its answers; reads first
 * collect what is due by now into a bounded buffer. waitForBytes() moves the clock itself, from
 * one scheduled output to the next, until enough bytes are in or the time is up.
 */
#include "FakeSerialPort.h"

#include "platform/SerialDeviceMap.h"

#include <algorithm>
#include <utility>

namespace {

// The real port's receive buffer holds this much; a flood beyond it is lost, not stored.
constexpr qsizetype kReceiveBufferBytes = 4096;

} // namespace

FakeSerialPort::FakeSerialPort(BoardModel& board, VirtualClock& clock)
    : m_board(board)
    , m_clock(clock) {}

void FakeSerialPort::setOpenResult(int number, PortOpenResult result) {
    m_openResults[serialDeviceForPort(number)] = result;
}

PortOpenResult FakeSerialPort::open() {
    if (m_open)
        return PortOpenResult::Opened;
    const PortOpenResult result = m_openResults.value(
        m_device, m_device.isEmpty() ? PortOpenResult::NotPresent : PortOpenResult::Opened);
    if (result == PortOpenResult::Opened) {
        m_open = true;
        m_board.takeOutput(m_clock.now()); // sent while closed: never received
        m_received.clear();
    }
    return result;
}

qint64 FakeSerialPort::write(QByteArrayView bytes) {
    // Recorded before the open check and the write limit, so attempted() also shows what did not
    // reach the board.
    m_attempted.append(bytes.data(), bytes.size());
    if (!m_open) {
        m_writeLog.append({m_clock.now(), bytes.toByteArray(), false});
        return 0;
    }
    if (m_writeLimit)
        bytes = bytes.first(std::min<qint64>(bytes.size(), *m_writeLimit));
    m_writeLog.append({m_clock.now(), bytes.toByteArray(), true});
    m_wire.append(bytes.data(), bytes.size());
    m_board.receive(bytes, m_clock.now());
    if (onWrite)
        onWrite(bytes);
    return bytes.size();
}

void FakeSerialPort::receiveDue() {
    if (!m_open)
        return;
    const QByteArray due = m_board.takeOutput(m_clock.now());
    // With 4000 bytes held and 200 due, the first 96 are kept and the rest is dropped.
    m_received += due.first(std::min(due.size(), kReceiveBufferBytes - m_received.size()));
}

qint64 FakeSerialPort::bytesWaiting() {
    receiveDue();
    return m_received.size();
}

QByteArray FakeSerialPort::readAll() {
    receiveDue();
    return std::exchange(m_received, QByteArray());
}

bool FakeSerialPort::waitForBytes(std::chrono::nanoseconds timeout, qint64 count) {
    const Clock::Instant start = m_clock.now();
    const Clock::Instant deadline = start + std::max(timeout, std::chrono::nanoseconds::zero());
    bool came = true;
    while (bytesWaiting() < count) {
        // A closed port gets nothing more from the board, so the wait runs to the deadline; an
        // output due exactly at the deadline still counts.
        const auto next = m_open ? m_board.nextOutputAt() : std::nullopt;
        if (!next || *next > deadline) {
            m_clock.advanceTo(deadline);
            came = false;
            break;
        }
        m_clock.advanceTo(*next);
    }
    if (onWait)
        onWait(timeout, m_clock.now() - start, came);
    return came;
}
