#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <chrono>

// What opening a port can end in. The two failures are told apart because the operator must
// act differently on them: choose another port, or close the program that holds this one.
enum class PortOpenResult {
    Opened,
    NotPresent,   // the port does not exist or cannot be used
    NoPermission, // it exists, but this user may not use serial devices
    HeldByOther,  // another program holds it
};

// The serial port as the device link uses it: open, close, write, read what has arrived, say
// whether it is open, and a blocking wait for the first received byte.
//
// Contract shared by every implementation:
// - The line settings are fixed: 9600 baud, 8 data bits, no parity, 1 stop bit, no flow control.
// - While the port is closed, written bytes are dropped, nothing is received, and
//   waitForBytes() sleeps out its timeout: a closed port behaves as a silent board.
// - A port that fails while open (device unplugged, simulator gone) closes itself at once and
//   from then on behaves as a closed port.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    // The device to open (a path such as /dev/ttyUSB0, or a bare name taken as one in /dev);
    // takes effect at the next open(). An empty name makes the next open() fail as NotPresent.
    virtual void setDevice(const QString& device) = 0;
    virtual QString device() const = 0;

    // Opens the port; input that arrived before it was opened is discarded.
    virtual PortOpenResult open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Sends the bytes in order. Does not wait for the board. Returns how many of them went
    // out (all of them, unless the port is closed or the device stalls or vanishes).
    virtual qint64 write(QByteArrayView bytes) = 0;
    // Number of received bytes waiting to be read.
    virtual qint64 bytesWaiting() = 0;
    // Every received byte not yet read; they are removed from the receive buffer.
    virtual QByteArray readAll() = 0;
    // Blocks until at least `count` received bytes are waiting or `timeout` has passed,
    // without burning a core. Returns whether they are waiting.
    virtual bool waitForBytes(std::chrono::nanoseconds timeout, qint64 count = 1) = 0;
};
