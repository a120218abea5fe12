#pragma once

#include "FakeSerialPort.h"
#include "ScriptedDialogs.h"
#include "link/DeviceLink.h"
#include "mainwindow/MainWindow.h"
#include "platform/VirtualClock.h"
#include "sim/BoardModel.h"

// The main window alone, loaded, on COM1 with the simulated board, in virtual time.
struct WindowBench {
    BoardModel board;
    VirtualClock clock;
    FakeSerialPort port{board, clock};
    ScriptedDialogs dialogs;
    DeviceLink link{port, clock};
    MainWindow window{link, dialogs};
    int portSteps = 0;

    WindowBench()
    {
        port.setPortNumber(1);
        port.open();
        window.Form_Load([this] { ++portSteps; });
    }

    QList<QByteArray> wire() const { return board.receivedLines(); }
    // Lets the board's pending replies arrive and forgets what it received so far.
    void settle()
    {
        clock.advance(std::chrono::milliseconds(10));
        port.readAll();
        board.clearReceivedLines();
    }
};
