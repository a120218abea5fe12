/*
 * Runs exchanges with the board over a stack of wrapped ports: the tap on top, the read-ahead
 * buffer below it, and the report listener next to the device. All reads and waits here go through
 * the tap, so they also see bytes held ahead. Each wait fixes its deadline once and recomputes the
 * time left on every pass, so a wait that ends early does not lengthen the total.
 */
#include "DeviceLink.h"

#include "StateRecord.h"

namespace {

constexpr char kCarriageReturn = '\r';

} // namespace

DeviceLink::DeviceLink(SerialPort& port, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_reports(port, clock)
    , m_ahead(m_reports)
    , m_tap(m_ahead)
    , m_clock(clock) {}

bool DeviceLink::SendCommand(QByteArrayView text) {
    QByteArray line(text.data(), text.size());
    line.append(kCarriageReturn);
    // Counted before the write to tell a reply from older input: with 3 bytes already waiting,
    // waitForReply returns at once, and only a fourth byte makes the result true.
    const qint64 waitingBefore = m_disconnected ? 0 : m_tap.bytesWaiting();
    m_tap.write(line);

    if (text.startsWith('Q')) {
        // Must come before the record is read, or a record byte of 65 would be scanned as the
        // start of a report.
        m_reports.expectRecord(StateRecord::kBytes, kRecordWait);
        return false;
    }
    if (m_disconnected)
        return false;
    if (!waitForReply()) {
        ++m_unansweredExchanges;
        if (m_silenceDisconnects)
            setDisconnected(true);
        return false;
    }
    const bool replyArrived = m_tap.bytesWaiting() > waitingBefore;
    m_tap.readAll();
    return replyArrived;
}

bool DeviceLink::sendAnswered(QByteArrayView text) {
    const bool waited = !m_disconnected;
    // The counter is compared because SendCommand's own result is also false when the wait ended
    // on bytes that were there before the write.
    const quint64 unansweredBefore = m_unansweredExchanges;
    SendCommand(text);
    return waited && m_unansweredExchanges == unansweredBefore;
}

bool DeviceLink::waitForReply() {
    // "More than kReplyWait since T0": the last wait ends just past the limit.
    const Clock::Instant giveUpAt = m_clock.now() + kReplyWait + std::chrono::nanoseconds(1);
    while (m_tap.bytesWaiting() == 0) {
        const Clock::Duration left = giveUpAt - m_clock.now();
        if (left <= Clock::Duration::zero())
            return false;
        m_tap.waitForBytes(left);
    }
    return true;
}

void DeviceLink::commandPause(PauseRule rule) {
    const Clock::Instant start = m_clock.now();
    if (rule == PauseRule::SkipWhileDisconnected && m_disconnected)
        return;
    m_clock.sleepFor(start + kCommandPause - m_clock.now());
}

void DeviceLink::setDisconnected(bool disconnected) {
    if (disconnected == m_disconnected)
        return;
    m_disconnected = disconnected;
    emit disconnectedChanged(disconnected);
}

bool DeviceLink::byteWaitingAfterExchange() {
    return m_tap.waitForBytes(kLateByteGrace);
}

void DeviceLink::drainUntilQuiet() {
    const Clock::Instant start = m_clock.now();
    // The read comes before the time test, so at least one read is made.
    while (!m_tap.readAll().isEmpty() && m_clock.now() - start <= kDrainLimit) {
    }
}

void DeviceLink::drainBeforeQuery() {
    const Clock::Instant start = m_clock.now();
    const Clock::Instant drainEnd = start + kDrainTime + std::chrono::nanoseconds(1);
    for (;;) {
        const bool readSomething = !m_tap.readAll().isEmpty();
        const Clock::Instant now = m_clock.now();
        // Before drainEnd an empty read does not end the drain. After it, a read that found bytes
        // leads straight to another, without waiting, until one is empty or kDrainLimit has
        // passed: bytes at 2 s mean one more read, silence at 2 s ends it.
        if ((!readSomething && now >= drainEnd) || now - start > kDrainLimit)
            return;
        if (now < drainEnd)
            m_tap.waitForBytes(drainEnd - now);
    }
}

bool DeviceLink::waitForStateRecord(qint64 recordBytes) {
    const Clock::Instant giveUpAt = m_clock.now() + kRecordWait + std::chrono::nanoseconds(1);
    while (m_tap.bytesWaiting() < recordBytes) {
        const Clock::Duration left = giveUpAt - m_clock.now();
        if (left <= Clock::Duration::zero())
            return false;
        m_tap.waitForBytes(left, recordBytes);
    }
    return true;
}
