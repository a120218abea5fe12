#pragma once

#include "platform/Clock.h"
#include "platform/SerialPort.h"

// Decorators that count what crosses the line and how long the program sleeps on purpose, so
// that a figure can be set against the floor the line and the design's pauses impose.
class CountingPort final : public SerialPort {
public:
    explicit CountingPort(SerialPort& port) : m_port(port) {}

    void setPortNumber(int number) override { m_port.setPortNumber(number); }
    int portNumber() const override { return m_port.portNumber(); }
    PortOpenResult open() override { return m_port.open(); }
    void close() override { m_port.close(); }
    bool isOpen() const override { return m_port.isOpen(); }
    void write(QByteArrayView bytes) override {
        written += bytes.size();
        m_port.write(bytes);
    }
    qint64 bytesWaiting() override { return m_port.bytesWaiting(); }
    QByteArray readAll() override {
        QByteArray bytes = m_port.readAll();
        read += bytes.size();
        return bytes;
    }
    bool waitForBytes(std::chrono::nanoseconds timeout, qint64 count) override {
        return m_port.waitForBytes(timeout, count);
    }

    qint64 written = 0;
    qint64 read = 0;

private:
    SerialPort& m_port;
};

class CountingClock final : public Clock {
public:
    explicit CountingClock(Clock& clock) : m_clock(clock) {}
    Instant now() const override { return m_clock.now(); }
    void sleepFor(Duration duration) override {
        if (duration > Duration::zero())
            slept += duration;
        m_clock.sleepFor(duration);
    }

    Duration slept{0};

private:
    Clock& m_clock;
};
