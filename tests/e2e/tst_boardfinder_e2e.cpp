// Finding the board again end to end: the real serial port loses the simulator's device, and
// a new simulator at the same path, running Sweeping Motion, is found with "Q" only.

#include "LiveSession.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/TopBar.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

namespace {

// The line of `state` that starts with `name`.
QString stateLine(SimulatorProcess& simulator, const QString& name) {
    // The first match wins and is returned with its name, as in "mode 2"; an empty string means
    // that no part matched.
    for (const QString& line : simulator.state()) {
        for (const QString& part : line.split(QStringLiteral(", "))) {
            if (part.startsWith(name))
                return part;
        }
    }
    return {};
}

} // namespace

// Turns on the search through the menu, ends the first simulator, starts a second on the same link
// and waits for the window to reconnect. The second simulator's own record of received commands,
// mode and head then shows whether the search changed anything on the board.
class TestBoardFinderEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void returningBoardIsFoundWithoutDisturbingItsSweep() {
        LiveSession p;
        QVERIFY(p.startSimulator());
        p.done();
        QVERIFY(!p.disconnectedShown());
        // The operator's way: Comms on the menu bar, then the entry.
        QMenuBar* bar = p.window().menuBar();
        auto* comms = bar->findChild<QMenu*>(QStringLiteral("mnuComms"));
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(comms->menuAction()).center());
        // The entry can be clicked only once the menu has popped up.
        QTRY_VERIFY(comms->isVisible());
        QTest::mouseClick(comms, Qt::LeftButton, {},
                          comms->actionGeometry(&p.parts().action("mnuCFindBoard")).center());
        QVERIFY(p.parts().action("mnuCFindBoard").isChecked());

        p.simulator.control(QStringLiteral("hangup"));
        // The old simulator has to be gone before another one takes over its link.
        QVERIFY(p.simulator.waitForExit(5000));
        QTRY_VERIFY_WITH_TIMEOUT(p.disconnectedShown(), 5000);
        QCOMPARE(p.parts().stbStatus().notice(), QStringLiteral("Looking for the board\u2026"));

        SimulatorProcess returned;
        // Started with mode 2, which the mode list must later show as Sweeping Motion without the
        // operator choosing it.
        QVERIFY(returned.start(
            {QStringLiteral("--link"), p.link, QStringLiteral("--mode"), QStringLiteral("2")}));
        QElapsedTimer sinceReturn;
        sinceReturn.start();
        // Read before the program reconnects, as the reference for the head comparison at the end.
        const QString head = stateLine(returned, QStringLiteral("head"));
        QVERIFY(!head.isEmpty());

        QTRY_VERIFY_WITH_TIMEOUT(!p.disconnectedShown(), 3000);
        // The wait above counts from its own start; this limit counts from the board's return, so
        // the time spent reading the state is included.
        QVERIFY2(sinceReturn.elapsed() <= 3000, qPrintable(QString::number(sinceReturn.elapsed())));
        QCOMPARE(p.parts().fmeTopBar().modeList()->currentText(),
                 QStringLiteral("Sweeping Motion"));
        QCOMPARE(p.parts().stbStatus().notice(), QStringLiteral("Board found again"));

        const QString received = returned.control(QStringLiteral("received"));
        // Requires at least one Q, because an empty list would pass the next check.
        QVERIFY2(received.startsWith(QStringLiteral("received: Q")), qPrintable(received));
        // Strips the label and every " Q"; anything left is another command. "received: Q Q"
        // becomes empty, while "received: Q G5" would leave " G5" and fail.
        QCOMPARE(QString(received).remove(QStringLiteral("received:")).remove(QStringLiteral(" Q")),
                 QString());
        QCOMPARE(stateLine(returned, QStringLiteral("mode")), QStringLiteral("mode 2"));
        QCOMPARE(stateLine(returned, QStringLiteral("head")), head);
        returned.stop();
    }
};

QTEST_MAIN(TestBoardFinderEndToEnd)
#include "tst_boardfinder_e2e.moc"
