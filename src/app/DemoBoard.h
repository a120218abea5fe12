#pragma once

#include <QProcess>
#include <QString>

// The simulated board behind every COM port: starts orvane-board-sim (installed next to this
// program) and maps COM1..COM4 to its device through ORVANE_COM1..4. The simulator ends with
// this object.
class DemoBoard {
public:
    DemoBoard() = default;
    ~DemoBoard();
    DemoBoard(const DemoBoard&) = delete;
    DemoBoard& operator=(const DemoBoard&) = delete;

    // Returns an error text, empty once the board is up and the ports are mapped.
    QString start();
    QString devicePath() const { return m_devicePath; }

private:
    QProcess m_simulator;
    QString m_devicePath;
};
