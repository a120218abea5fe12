// The simulator's panel, in this process beside the controller's main window: holding a PIR
// button raises that input, and the controller's alarm poll shows it. (The two share one event
// loop, so the window is loaded without a download: the board could not answer while the
// controller blocks in one.)

#include "ScriptedDialogs.h"
#include "WindowBench.h"
#include "mainwindow/AlarmLamps.h"
#include "mainwindow/MainWindow.h"
#include "platform/QtSerialPort.h"
#include "platform/SteadyClock.h"
#include "session/BoardSession.h"
#include "sim/PanelDriver.h"
#include "sim/PseudoTerminal.h"
#include "sim/SimulatorLoop.h"
#include "sim/SimulatorPanel.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class TestSimulatorPanel : public QObject {
    Q_OBJECT

private slots:
    void heldPirButtonRaisesTheControllersAlarm() {
        QTemporaryDir workDir;
        const QString previousDir = QDir::currentPath();
        QDir::setCurrent(workDir.path());
        PseudoTerminal terminal;
        QCOMPARE(terminal.open(), QString());
        BoardModel board;
        SimulatorLoop loop(board, terminal, stdout);
        PanelDriver driver(loop, terminal.controllerFd(), false);
        SimulatorPanel panel(board, [&loop] { return loop.now(); });
        panel.show();

        QtSerialPort port;
        port.setDevice(terminal.devicePath());
        QCOMPARE(port.open(), PortOpenResult::Opened);
        SteadyClock clock;
        ScriptedDialogs dialogs;
        BoardSession session(port, clock);
        BenchHost host;
        MainWindow main(session.link(), dialogs, host, session.state(), session.commands(),
                        session.alarmPoll(), session.operatorLock());
        host.window = &main;
        host.poll = &session.alarmPoll();
        main.load([] {});
        const WindowParts parts(main);

        QLabel* lamp = parts.fmeAlarms().alarmLamp(2);
        QTest::mousePress(panel.pirButton(2), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(lamp->palette().color(QPalette::WindowText), QColor(255, 0, 0),
                                  1000);
        QTest::mouseRelease(panel.pirButton(2), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(lamp->palette().color(QPalette::WindowText), QColor(Qt::black),
                                  1000);
        QDir::setCurrent(previousDir);
    }
};

QTEST_MAIN(TestSimulatorPanel)
#include "tst_simpanel.moc"
