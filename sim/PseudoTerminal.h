#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// A pseudo-terminal whose far end (the device path) plays the board's serial port. The
// simulator keeps its own handle on the device open, so the line stays up while the controller
// closes and reopens its port, and sets it raw so nothing is echoed or translated.
// All operations are non-blocking.
class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Returns an error text, empty on success.
    QString open();
    void close();

    int controllerFd() const { return m_master; }
    QString devicePath() const { return m_devicePath; }

    // What the controller has written, up to `maxBytes`.
    QByteArray read(qsizetype maxBytes = 4096);
    // Sends to the controller; what the device cannot take now is dropped, as a UART's
    // receive buffer overflows when nobody reads it.
    void write(QByteArrayView bytes);

private:
    int m_master = -1;
    int m_deviceHandle = -1;
    QString m_devicePath;
};
