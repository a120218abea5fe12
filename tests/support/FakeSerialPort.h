#pragma once

#include "platform/SerialPort.h"
#include "platform/VirtualClock.h"
#include "sim/BoardModel.h"

#include <QList>
#include <QMap>
#include <functional>
#include <optional>

// The serial port of the tests: the board model at the far end, virtual time on the clock.
// Waiting for a byte advances the clock to the board's next scheduled output, or to the end of
// the wait when the board has nothing to say, so a 5-s time-out costs microseconds.
class FakeSerialPort final : public SerialPort {
public:
    FakeSerialPort(BoardModel& board, VirtualClock& clock);

    void setDevice(const QString& device) override { m_device = device; }
    QString device() const override { return m_device; }
    PortOpenResult open() override;
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    qint64 write(QByteArrayView bytes) override;
    qint64 bytesWaiting() override;
    QByteArray readAll() override;
    bool waitForBytes(std::chrono::nanoseconds timeout, qint64 count = 1) override;

    // What opening the device of COM port `number` ends in (the window's mapping, so that a
    // test speaks of the port the operator chose). Every named device opens by default; an
    // empty name (port 0, an empty ORVANE_COM<n>) is absent.
    void setOpenResult(int number, PortOpenResult result);
    // The device disappears: the port closes as a real one does on a fatal error.
    void hangUp() { m_open = false; }

    // Called after every write, with the bytes written: lets a test change the board mid-way.
    std::function<void(QByteArrayView)> onWrite;

    // A stalled device: of every write only the first `bytes` go out (nothing for 0); no
    // value takes all again.
    void setWriteLimit(std::optional<qint64> bytes) { m_writeLimit = bytes; }

    // Called at the end of every wait for bytes: the time asked for, the virtual time it took,
    // and whether the bytes came.
    std::function<void(std::chrono::nanoseconds asked, std::chrono::nanoseconds took, bool came)>
        onWait;

    // Bytes that arrive at once, as if the board had sent them.
    void injectReceived(const QByteArray& bytes) { m_received += bytes; }

    // Everything written while the port was open, carriage returns included.
    const QByteArray& wire() const { return m_wire; }
    // Everything the program asked to write, also while the port was closed.
    const QByteArray& attempted() const { return m_attempted; }
    void clearWire() {
        m_wire.clear();
        m_attempted.clear();
    }

    // Every write since the port object was made, with the virtual time it was made at and
    // whether the port was open; clearWire() leaves it alone.
    struct Write {
        Clock::Instant at;
        QByteArray bytes;
        bool delivered = false;
    };
    const QList<Write>& writeLog() const { return m_writeLog; }

private:
    void receiveDue();

    BoardModel& m_board;
    VirtualClock& m_clock;
    QString m_device;
    bool m_open = false;
    QByteArray m_received;
    QByteArray m_wire;
    std::optional<qint64> m_writeLimit;
    QByteArray m_attempted;
    QList<Write> m_writeLog;
    QMap<QString, PortOpenResult> m_openResults;
};
