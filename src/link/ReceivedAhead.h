#pragma once

#include "platform/SerialPort.h"

#include <QByteArray>

// Sits between the device link and the serial port and lets received bytes be read before
// any reader asks for them (to hear an alarm report the moment it arrives) without taking
// them from the readers: the bytes read ahead are held and stay part of what is waiting, so
// the next reader (the alarm poll, an exchange, a drain) counts, waits for and reads exactly
// what it would have read from the port itself.
class ReceivedAhead final : public SerialPort {
public:
    // Reading ahead stops while this many bytes are held (a flooding device, and nobody
    // reading): the rest stays in the port, whose own buffer is bounded, so memory stays
    // bounded too.
    static constexpr qsizetype kHeldLimit = 4096;

    explicit ReceivedAhead(SerialPort& port)
        : m_port(port) {}

    // Takes what has arrived into the held bytes, unless kHeldLimit are held already.
    // Returns how many bytes it added.
    qsizetype readAhead();
    // What is held: the first bytes the next reader gets.
    const QByteArray& held() const { return m_held; }

    void setDevice(const QString& device) override { m_port.setDevice(device); }
    QString device() const override { return m_port.device(); }
    // A port that is opened or closed has received nothing: what was held goes.
    PortOpenResult open() override;
    void close() override;
    bool isOpen() const override { return m_port.isOpen(); }
    qint64 write(QByteArrayView bytes) override { return m_port.write(bytes); }
    qint64 bytesWaiting() override;
    QByteArray readAll() override;
    bool waitForBytes(std::chrono::nanoseconds timeout, qint64 count = 1) override;

private:
    // A port that closed itself (a vanished device) has received nothing either.
    void forgetIfClosed();

    SerialPort& m_port;
    QByteArray m_held;
};
