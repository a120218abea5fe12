/*
 * Passes the port's bytes through unchanged while picking alarm reports out of them. Each
 * non-empty read goes to listen, which steps over the bytes of an expected record and gives the
 * rest to the scanner. Each input found ends in hear, which queues it for takeHeard and emits the
 * signal.
 */
#include "AlarmReportListener.h"

#include <utility>

AlarmReportListener::AlarmReportListener(SerialPort& port, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_port(port)
    , m_clock(clock) {}

void AlarmReportListener::expectRecord(qint64 bytes, std::chrono::nanoseconds wait) {
    // Whatever an "A" before the "Q" was followed by, it is not the record's first byte.
    if (m_scanner.endPending())
        hear(AlarmReport::kUnusableInput);
    m_recordBytesLeft = bytes;
    m_recordUntil = m_clock.now() + wait;
}

void AlarmReportListener::endPendingReport() {
    if (m_scanner.endPending())
        hear(AlarmReport::kUnusableInput);
}

QList<int> AlarmReportListener::takeHeard() {
    return std::exchange(m_heard, {});
}

PortOpenResult AlarmReportListener::open() {
    if (!m_port.isOpen())
        forget();
    return m_port.open();
}

void AlarmReportListener::close() {
    forget();
    m_port.close();
}

void AlarmReportListener::forget() {
    // Inputs already in m_heard stay: they were received before the port changed state and still
    // wait for takeHeard.
    m_scanner.reset();
    m_recordBytesLeft = 0;
}

QByteArray AlarmReportListener::readAll() {
    // A device that vanished closed the port by itself: a report split by it never completes.
    if (!m_port.isOpen())
        forget();
    QByteArray bytes = m_port.readAll();
    if (!bytes.isEmpty())
        listen(bytes);
    return bytes;
}

void AlarmReportListener::listen(QByteArrayView bytes) {
    if (m_recordBytesLeft > 0) {
        if (m_clock.now() <= m_recordUntil) {
            // One read may hold the record's end and a report: with 6 record bytes left and 8
            // read, 6 are skipped and 2 scanned.
            const qint64 recordBytes = std::min<qint64>(m_recordBytesLeft, bytes.size());
            m_recordBytesLeft -= recordBytes;
            bytes = bytes.sliced(recordBytes);
        } else {
            // The record is overdue, so this whole read is scanned.
            m_recordBytesLeft = 0;
        }
    }
    for (const int input : m_scanner.scan(bytes))
        hear(input);
}

void AlarmReportListener::hear(int input) {
    // Repeats are dropped from the list only; the signal still goes out for each.
    if (!m_heard.contains(input))
        m_heard.append(input);
    emit reportHeard(input);
}
