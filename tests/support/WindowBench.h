#pragma once

#include "FakeSerialPort.h"
#include "ScriptedDialogs.h"
#include "WindowParts.h"
#include "link/DeviceLink.h"
#include "mainwindow/MainWindow.h"
#include "map/MapHost.h"
#include "platform/VirtualClock.h"
#include "session/BoardSession.h"
#include "session/HeadCommands.h"
#include "session/HeadConfiguration.h"
#include "sim/BoardModel.h"

// Stands in for the session: commits counted, the limits committed in the configuration and
// setup.res not written (commitError says how writing it failed).
struct BenchHost final : MapHost {
    int commits = 0;
    QString commitError;
    QStringList errors;
    MainWindow* window = nullptr;
    AlarmPoll* poll = nullptr;
    HeadConfiguration* configuration = nullptr;

    QString commitSetup() override {
        ++commits;
        if (QString problem = configuration->commitLimits(); !problem.isEmpty())
            return problem;
        return commitError;
    }
    void reportError(const QString& text) override { errors << text; }
    void showPosition(bool dragging) override { window->showPosition(dragging); }
    // Where the map's right press on an alarm node arrives, as the session's does.
    void raiseTestAlarm(int alarm) override { poll->raiseTestAlarm(alarm); }
};

// The main window alone, loaded, on COM1 with the simulated board, in virtual time.
struct WindowBench {
    BoardModel board;
    VirtualClock clock;
    FakeSerialPort port{board, clock};
    ScriptedDialogs dialogs;
    BenchHost host;
    // The parts of the session as the program assembles them.
    BoardSession session{port, clock};
    DeviceLink& link = session.link();
    OperatingState& state = session.state();
    HeadConfiguration& configuration = session.configuration();
    HeadCommands& commands = session.commands();
    AlarmPoll& poll = session.alarmPoll();
    const OperatorLock& lock = session.operatorLock();
    MainWindow window{link, dialogs, host, state, commands, poll, lock};
    WindowParts parts{window};
    int portSteps = 0;

    WindowBench() {
        host.window = &window;
        host.poll = &poll;
        host.configuration = &configuration;
        configuration.takeSetupLimits({30, 220, 30, 220}); // as setup.res gives them
        port.setDevice(QStringLiteral("/dev/ttyS0"));
        port.open();
        window.load([this] { ++portSteps; });
    }

    QList<QByteArray> wire() const { return board.receivedLines(); }
    // Lets the board's pending replies arrive and forgets what it received so far.
    void settle() {
        clock.advance(std::chrono::milliseconds(10));
        port.readAll();
        board.clearReceivedLines();
    }
};
