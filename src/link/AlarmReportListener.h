#pragma once

#include "AlarmReport.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"

#include <QList>
#include <QObject>
#include <chrono>

// Sits right above the device and hears every alarm report in what comes up from it, whichever
// reader takes the bytes: an exchange's reply read, a drain, the bytes after a state record, a
// read ahead, the alarm poll. Each received byte passes here exactly once, so a report is heard
// once, at the moment it is read, and is never lost because the "wrong" reader took it. The
// bytes themselves go on to their reader unchanged: what is on the wire, and who reads what, is
// the same as without it.
//
// A report is "A" and the input's digit "1".."4"; an "A" followed by anything else is a report
// that names no usable input (0). A report split across two reads ("A" | "2") is heard when its
// digit arrives. The state record that answers "Q" is data, not reports (its bytes may be 65,
// "A"): after a "Q" goes out, the next StateRecord-sized run of bytes is not looked at, until
// the record's reader is done with it (endRecord) or the record wait is over.
class AlarmReportListener final : public QObject, public SerialPort {
    Q_OBJECT

public:
    AlarmReportListener(SerialPort& port, Clock& clock, QObject* parent = nullptr);

    // A "Q" went out: its record's `bytes` bytes, when they arrive within `wait`, are data.
    void expectRecord(qint64 bytes, std::chrono::nanoseconds wait);
    // The record's reader is done (it got the record or gave up): what follows is heard again.
    void endRecord() { m_recordBytesLeft = 0; }
    // An "A" left pending will get no digit (it stayed the last byte for a whole poll period):
    // it is a report naming no usable input.
    void endPendingReport();

    // The inputs heard since the last call, each once, in the order first heard (0 for a report
    // without a usable input); forgets them.
    QList<int> takeHeard();
    // An "A" was the last byte heard: its input comes with the next byte.
    bool isReportPending() const { return m_scanner.isPending(); }

    void setDevice(const QString& device) override { m_port.setDevice(device); }
    QString device() const override { return m_port.device(); }
    // A port opened or closed has heard nothing of what comes next: a split report or a record
    // expected before is forgotten.
    PortOpenResult open() override;
    void close() override;
    bool isOpen() const override { return m_port.isOpen(); }
    qint64 write(QByteArrayView bytes) override { return m_port.write(bytes); }
    qint64 bytesWaiting() override { return m_port.bytesWaiting(); }
    QByteArray readAll() override;
    bool waitForBytes(std::chrono::nanoseconds timeout, qint64 count = 1) override {
        return m_port.waitForBytes(timeout, count);
    }

signals:
    // A report of `input` (1..4, or 0) was read, by whichever reader; said for every report.
    void reportHeard(int input);

private:
    void listen(QByteArrayView bytes);
    void hear(int input);
    void forget();

    SerialPort& m_port;
    Clock& m_clock;
    AlarmReport::Scanner m_scanner;
    QList<int> m_heard;
    qint64 m_recordBytesLeft = 0;
    Clock::Instant m_recordUntil{};
};
