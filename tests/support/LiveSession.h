#pragma once

#include "ScriptedDialogs.h"
#include "SimulatorProcess.h"
#include "WindowParts.h"
#include "mainwindow/DesktopProgram.h"
#include "platform/EventPump.h"
#include "platform/QtSerialPort.h"
#include "platform/SteadyClock.h"

#include <QDir>
#include <QTemporaryDir>

class MainWindow;

// The whole program in wall time against orvane-board-sim on a pseudo-terminal: a working
// directory of its own, COM1 on the simulator's stable link path, the real serial port and
// clock with the window's event pump, and scripted dialogs. For the end-to-end suites and the
// benchmarks.
struct LiveSession {
    QTemporaryDir workDir;
    QString previousDir = QDir::currentPath();
    QString link = workDir.filePath(QStringLiteral("board"));
    SimulatorProcess simulator;
    EventPump pump;
    QtSerialPort port;
    SteadyClock steadyClock;
    Clock& clock;
    ScriptedDialogs dialogs;
    DesktopProgram session;

    // `clock` stands in for the steady clock when given (a benchmark counts its sleeps).
    explicit LiveSession(Clock* clock = nullptr);
    ~LiveSession();

    // Starts the simulator at the link path, with `arguments` added.
    bool startSimulator(const QStringList& arguments = {});
    // Chooses COM 1 and presses Done.
    void done();
    MainWindow& window();
    WindowParts parts();
    bool disconnectedShown();
};
