// Held input on a real X server: a spinner arrow held with the mouse against the board simulator
// on a pseudo-terminal. The program's waits keep the input queued meanwhile; what counts is what
// the board receives after the hand let go.

#include "LiveSession.h"
#include "X11Desk.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TopBar.h"
#include "mainwindow/UpDown.h"

#include <QApplication>
#include <QProcess>
#include <QToolButton>
#include <QtTest>

namespace {

// The display of the suite's own X server; empty when none could be started.
QString g_display;

// The commands the simulator received since it was last asked.
QStringList received(SimulatorProcess& simulator) {
    QString line = simulator.control(QStringLiteral("received"));
    line.remove(0, line.indexOf(u':') + 1);
    return line.split(u' ', Qt::SkipEmptyParts);
}

QStringList startingWith(const QStringList& commands, QChar letter) {
    QStringList found;
    for (const QString& command : commands) {
        if (command.startsWith(letter))
            found << command;
    }
    return found;
}

} // namespace

class TestHeldInputX11 : public QObject {
    Q_OBJECT

private:
    // Runs xdotool's `actions` on the suite's display while the program handles its events,
    // as an operator's hand goes on while the program works.
    static void operate(const QStringList& actions) {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), g_display);
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral("xdotool"), actions);
        QVERIFY(tool.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(tool.state() == QProcess::NotRunning, 20000);
        QCOMPARE(tool.exitCode(), 0);
    }

    // The program through Done against the simulator, its main window shown and active.
    static void start(LiveSession& live) {
        QVERIFY(live.startSimulator());
        live.done();
        MainWindow& window = live.window();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        operate({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                 QString::number(window.winId())});
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        received(live.simulator);
    }

private slots:
    void initTestCase() {
        if (g_display.isEmpty())
            QSKIP("no X server could be started");
    }

    void heldSpinnerArrowStepsOnlyWhileHeld() {
        LiveSession live;
        start(live);
        MainWindow& window = live.window();
        UpDown* spinner = live.parts().fmeTopBar().pan()->spinner();
        QToolButton* up = nullptr;
        for (QToolButton* button : spinner->findChildren<QToolButton*>()) {
            if (button->arrowType() == Qt::UpArrow)
                up = button;
        }
        QVERIFY(up);
        const QPoint at = up->mapTo(&window, up->rect().center());
        operate({QStringLiteral("mousemove"), QStringLiteral("--window"),
                 QString::number(window.winId()), QString::number(at.x()), QString::number(at.y()),
                 QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"),
                 QStringLiteral("0.86"), QStringLiteral("mouseup"), QStringLiteral("1")});
        QTest::qWait(1000);
        const QStringList whileHeld = startingWith(received(live.simulator), u'S');
        QTest::qWait(1500);
        const QStringList afterRelease = startingWith(received(live.simulator), u'S');
        // 0.86 s held: the repeat starts after its delay and steps at the pace of the link.
        QVERIFY2(!whileHeld.isEmpty() && whileHeld.size() <= 8, qPrintable(whileHeld.join(u' ')));
        QVERIFY2(afterRelease.isEmpty(), qPrintable(afterRelease.join(u' ')));
    }
};

int main(int argc, char** argv) {
    XvfbServer server;
    if (server.start()) {
        g_display = server.display();
        qputenv("DISPLAY", g_display.toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
        qunsetenv("WAYLAND_DISPLAY");
    }
    QApplication app(argc, argv);
    TestHeldInputX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_heldinput_x11.moc"
