#pragma once

#include "FakeSerialPort.h"
#include "ScriptedDialogs.h"
#include "mainwindow/DesktopProgram.h"
#include "platform/VirtualClock.h"
#include "session/AlarmPoll.h"
#include "session/OperatingState.h"
#include "sim/BoardModel.h"

#include <QTemporaryDir>

// The whole program in virtual time: the session with the simulated board on every COM port,
// scripted dialogs, and a fresh working directory for setup.res.
struct SessionBench {
    QTemporaryDir workDir;
    QString previousDir;
    BoardModel board;
    VirtualClock clock;
    FakeSerialPort port{board, clock};
    ScriptedDialogs dialogs;
    DesktopProgram session{port, clock, dialogs};

    SessionBench();
    ~SessionBench();

    // Chooses port button `port` (1..4, or 0 for none) and presses Done.
    void done(int port = 1);
    // The command lines the board received, in order.
    QList<QByteArray> wire() const { return board.receivedLines(); }
};
