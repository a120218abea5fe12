#pragma once

#include "SerialPort.h"

#include <QObject>
#include <QSerialPort>

class EventPump;

// The real serial port, on QSerialPort in blocking use (no event loop needed).
//
// Works around the known behaviour of Qt Serial Port 6.4: received bytes are pulled in from
// the driver before every count or read; writes are flushed; time-outs are not errors; and any
// other error (a vanished device) closes the port at once, so it behaves as a silent board and
// never floods the event loop with error signals. Qt's read buffer is bounded, so a flooding
// device cannot grow memory without limit; while a write goes out, a flood is thinned so that
// the write is not blocked by a full read buffer.
class QtSerialPort final : public QObject, public SerialPort {
    Q_OBJECT

public:
    explicit QtSerialPort(QObject* parent = nullptr);
    ~QtSerialPort() override;

    void setDevice(const QString& device) override;
    QString device() const override { return m_device; }

    PortOpenResult open() override;
    void close() override;
    bool isOpen() const override;

    qint64 write(QByteArrayView bytes) override;
    qint64 bytesWaiting() override;
    QByteArray readAll() override;
    bool waitForBytes(std::chrono::nanoseconds timeout, qint64 count = 1) override;

    // With an event pump, the thread's windows stay alive during waitForBytes (see EventPump);
    // null (the default) for plain blocking waits.
    void setEventPump(EventPump* pump) { m_pump = pump; }

signals:
    // Received bytes are waiting. Always delivered through the event queue, never from inside
    // one of this port's own operations (whose waits also take bytes in); one notice stands
    // for every chunk that came before it was delivered.
    void bytesArrived();

private:
    void pullPendingInput();
    void makeRoomToRead();
    // Closes the port if it reported an error that means the device is lost. Returns whether
    // the port is still open.
    bool survivedLastOperation();
    void onErrorOccurred(QSerialPort::SerialPortError error);
    void onReadyRead();
    PortOpenResult classifyOpenFailure(const QString& device) const;

    QSerialPort m_port;
    QString m_device;
    bool m_settingModemLines = false; // a refusal then is no lost device
    EventPump* m_pump = nullptr;
    bool m_arrivalPosted = false;
    bool m_readingOnNotice = false;
};
