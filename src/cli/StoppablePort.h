#pragma once

#include "platform/SerialPort.h"

#include <functional>

// The command-line tool works without an event loop, blocking in its waits for the board. This
// port in front of the real one looks for a request to end the process (TerminationSignals)
// before every operation and every 50 ms of a wait; on one it closes the real port, which
// releases its lock file, and calls `onStop`, which ends the process.
class StoppablePort final : public SerialPort {
public:
    StoppablePort(SerialPort& port, std::function<void(int signalNumber)> onStop)
        : m_port(port)
        , m_onStop(std::move(onStop)) {}

    void setDevice(const QString& device) override { m_port.setDevice(device); }
    QString device() const override { return m_port.device(); }
    PortOpenResult open() override;
    void close() override { m_port.close(); }
    bool isOpen() const override { return m_port.isOpen(); }
    qint64 write(QByteArrayView bytes) override;
    qint64 bytesWaiting() override;
    QByteArray readAll() override;
    bool waitForBytes(std::chrono::nanoseconds timeout, qint64 count = 1) override;

private:
    void stopIfRequested();

    SerialPort& m_port;
    std::function<void(int)> m_onStop;
};
