#pragma once

#include "platform/SerialPort.h"

#include <QObject>

// Sits between the device link and the serial port and announces every line written and every
// chunk read, for the traffic monitor. It changes nothing that passes; with nobody listening a
// notice costs a signal emission with no receiver.
class TrafficTap final : public QObject, public SerialPort {
    Q_OBJECT

public:
    explicit TrafficTap(SerialPort& port, QObject* parent = nullptr)
        : QObject(parent)
        , m_port(port) {}

    void setDevice(const QString& device) override { m_port.setDevice(device); }
    QString device() const override { return m_port.device(); }
    PortOpenResult open() override { return m_port.open(); }
    void close() override { m_port.close(); }
    bool isOpen() const override { return m_port.isOpen(); }
    // Announces what went out, which is less than asked for when the device took only part
    // of it, and nothing at all when the port is closed.
    qint64 write(QByteArrayView bytes) override {
        const qint64 written = m_port.write(bytes);
        if (written > 0)
            emit sent(bytes.first(written).toByteArray());
        return written;
    }
    qint64 bytesWaiting() override { return m_port.bytesWaiting(); }
    QByteArray readAll() override {
        QByteArray bytes = m_port.readAll();
        if (!bytes.isEmpty())
            emit received(bytes);
        return bytes;
    }
    bool waitForBytes(std::chrono::nanoseconds timeout, qint64 count = 1) override {
        return m_port.waitForBytes(timeout, count);
    }

signals:
    void sent(const QByteArray& bytes);
    void received(const QByteArray& bytes);

private:
    SerialPort& m_port;
};
