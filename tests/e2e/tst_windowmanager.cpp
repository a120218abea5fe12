// The program on a real X server, as a window manager and an operator treat it: close requests
// on the setup dialog at start, on the setup dialog opened from the menu and on the main
// window; a jog key tapped against a silent board; pings answered during the long waits. The
// program runs against orvane-board-sim; keys and clicks reach it through the X server's test
// extension.

#include "SerialLockFile.h"
#include "SimulatorProcess.h"
#include "X11Desk.h"
#include "settings/SettingsFile.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

const QString kSetupTitle = QStringLiteral("Orvane Setup");
const QString kMainTitle = QStringLiteral("Orvane Controller - www.orvane.example");
// The progress of File > Open and the program's messages.
const QString kProgramTitle = QStringLiteral("Orvane Controller");

} // namespace

class TestWindowManager : public QObject {
    Q_OBJECT

private:
    XvfbServer m_server;
    std::unique_ptr<X11Desk> m_desk;

    // Runs xdotool with `arguments` on the test's display: keys and clicks as the X server's
    // test extension makes them, which reach the program as an operator's do.
    void xdotool(const QStringList& arguments) {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_server.display());
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral("xdotool"), arguments);
        QVERIFY2(tool.waitForFinished(10000) && tool.exitCode() == 0,
                 qPrintable(QStringLiteral("xdotool ") + arguments.join(' ') +
                            QStringLiteral(" failed")));
    }

    // xdotool's key `actions` ("key Return", "keydown Right keyup Right") typed into
    // `window`, which gets the keyboard focus first: no window manager gives it on the test's
    // display.
    void typeInto(X11Desk::Window window, const QStringList& actions) {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)});
        xdotool(actions);
    }

    // An item of the File menu: a click on the menu bar's first title, then the item's key.
    void chooseFileMenuItem(X11Desk::Window main, const QString& key) {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(main),
                 QStringLiteral("15"), QStringLiteral("10"), QStringLiteral("click"),
                 QStringLiteral("1")});
        xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("200"), key});
    }

    // Pings `window` as a window manager does, one ping after the other answer, for `span`;
    // the slowest answer (an unanswered ping counts as the whole span).
    std::chrono::milliseconds worstPingAnswer(X11Desk::Window window,
                                              std::chrono::milliseconds span) {
        std::chrono::milliseconds worst{0};
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < span.count()) {
            const auto answer = m_desk->ping(window, span);
            worst = std::max(worst, answer.value_or(span));
            QThread::msleep(50);
        }
        return worst;
    }

    // Starts the window on `dir` (its setup.res) with COM1 on the simulator.
    void startProgram(QProcess& program, const QString& dir, const QString& device) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_server.display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("ORVANE_COM1"), device);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir);
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir);
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(dir);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(ORVANE_CONTROLLER), {});
        QVERIFY(program.waitForStarted());
    }

    // Kills what a failed test left running.
    static void endProgram(QProcess& program) {
        if (program.state() == QProcess::NotRunning)
            return;
        program.kill();
        program.waitForFinished(3000);
    }

    // A settings file of the test's own, every value away from the simulator's start.
    static QString writeSettingsFile(const QTemporaryDir& dir) {
        SettingsFile::Values values{};
        const std::array<int, 6> head{1, 33, 9, 0x21, 5, 44};
        std::copy(head.begin(), head.end(), values.begin());
        for (int n = 0; n < SettingsFile::kNodes; ++n) {
            values[6 + 2 * n] = 20 + 13 * n;
            values[7 + 2 * n] = 200 - 11 * n;
        }
        values[36] = 255;
        values[38] = 255;
        const QString file = dir.filePath(QStringLiteral("board.ovs"));
        if (SettingsFile::save(file, values))
            qFatal("the settings file could not be written");
        return file;
    }

    // File > Open: a click on the menu bar's first title, the item's key, then the file's path
    // typed into the file dialog.
    void openSettingsFile(qint64 pid, X11Desk::Window main, const QString& file) {
        chooseFileMenuItem(main, QStringLiteral("o"));
        const auto open = m_desk->waitForWindow(pid, QStringLiteral("Open"), 10s);
        QVERIFY2(open, "File > Open showed no file dialog");
        typeInto(*open,
                 {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), file});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        QVERIFY(m_desk->waitUntilGone(*open, 5s));
    }

    // The program started on `dir` against `simulator`, Done pressed, the main window up.
    std::optional<X11Desk::Window> startThroughDone(QProcess& program, const QTemporaryDir& dir,
                                                    SimulatorProcess& simulator) {
        writeSetupFile(dir);
        startProgram(program, dir.path(), simulator.devicePath());
        const qint64 pid = program.processId();
        const auto setup = m_desk->waitForWindow(pid, kSetupTitle, 20s);
        if (!setup)
            return std::nullopt;
        typeInto(*setup, {QStringLiteral("key"), QStringLiteral("Return")});
        const auto main = m_desk->waitForWindow(pid, kMainTitle, 20s);
        if (!main || !m_desk->waitUntilGone(*setup, 20s))
            return std::nullopt;
        return main;
    }

    // The command lines the simulator received since it was last asked.
    static QStringList receivedLines(SimulatorProcess& simulator) {
        return simulator.control(QStringLiteral("received"))
            .mid(10)
            .split(u' ', Qt::SkipEmptyParts);
    }
    // Waits until the download after Done has ended (its "Q", then its last "M0").
    static bool waitForTheDownloadsEnd(SimulatorProcess& simulator) {
        QStringList received;
        const QDeadlineTimer downloaded(10000);
        while (received.value(received.size() - 1) != QStringLiteral("M0") ||
               !received.contains(QStringLiteral("Q"))) {
            if (downloaded.hasExpired())
                return false;
            QTest::qWait(100);
            received += receivedLines(simulator);
        }
        return true;
    }

    // Waits until the download after Done has ended, then makes the board fall silent.
    static void silenceAfterTheDownload(SimulatorProcess& simulator) {
        QVERIFY(waitForTheDownloadsEnd(simulator));
        QCOMPARE(simulator.control(QStringLiteral("silent on")), QStringLiteral("ok"));
    }

    // setup.res choosing COM1, so that Done needs no click on a port.
    static void writeSetupFile(const QTemporaryDir& dir) {
        QFile setupFile(dir.filePath(QStringLiteral("setup.res")));
        QVERIFY(setupFile.open(QIODevice::WriteOnly));
        setupFile.write("1,30,220,30,220\r\n");
    }

private slots:
    void initTestCase() {
        QVERIFY2(m_server.start(), "Xvfb did not start");
        m_desk = std::make_unique<X11Desk>(m_server.display());
        QVERIFY(m_desk->isConnected());
    }

    void closingTheSetupDialogAtStartEndsTheProgram() {
        QTemporaryDir dir;
        SimulatorProcess simulator;
        QVERIFY(simulator.start());
        QProcess program;
        startProgram(program, dir.path(), simulator.devicePath());
        const auto ender = qScopeGuard([&program] { endProgram(program); });
        const auto setup = m_desk->waitForWindow(program.processId(), kSetupTitle, 20s);
        QVERIFY2(setup, "the setup dialog never appeared");

        m_desk->requestClose(*setup);

        QVERIFY2(program.waitForFinished(5000), "the program did not end");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    void closeRequestsAfterDoneCancelTheSetupAndEndTheProgram() {
        QTemporaryDir dir;
        SimulatorProcess simulator;
        QVERIFY(simulator.start());
        writeSetupFile(dir);
        QProcess program;
        startProgram(program, dir.path(), simulator.devicePath());
        const auto ender = qScopeGuard([&program] { endProgram(program); });
        const qint64 pid = program.processId();
        const auto firstSetup = m_desk->waitForWindow(pid, kSetupTitle, 20s);
        QVERIFY2(firstSetup, "the setup dialog never appeared");
        // Done, the default button; COM1 is chosen by setup.res.
        typeInto(*firstSetup, {QStringLiteral("key"), QStringLiteral("Return")});
        QVERIFY(m_desk->waitUntilGone(*firstSetup, 20s));
        const auto main = m_desk->waitForWindow(pid, kMainTitle, 20s);
        QVERIFY2(main, "the main window never appeared");
        const QString lock = serialLockFileOf(pid);
        QVERIFY2(!lock.isEmpty(), "the program holds no lock on the port");

        // File > Setup, then the dialog's close button: the window is usable again, so the
        // menu brings the dialog up once more.
        for (int round = 0; round < 2; ++round) {
            chooseFileMenuItem(*main, QStringLiteral("t"));
            const auto setup = m_desk->waitForWindow(pid, kSetupTitle, 10s);
            QVERIFY2(
                setup,
                qPrintable(
                    QStringLiteral("File > Setup showed no dialog in round %1").arg(round + 1)));
            m_desk->requestClose(*setup);
            QVERIFY2(m_desk->waitUntilGone(*setup, 5s), "the setup dialog stayed up");
        }
        QCOMPARE(program.state(), QProcess::Running);

        // Setup open from the menu, then the main window's close button: the program ends.
        chooseFileMenuItem(*main, QStringLiteral("t"));
        QVERIFY(m_desk->waitForWindow(pid, kSetupTitle, 10s));
        m_desk->requestClose(*main);

        QVERIFY2(program.waitForFinished(5000), "the program did not end");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(!QFileInfo::exists(lock), qPrintable(lock + QStringLiteral(" was left behind")));
    }

    void aJogKeyLetGoAgainstASilentBoardSendsNothingAfterTheStepInFlight() {
        QTemporaryDir dir;
        SimulatorProcess simulator;
        QVERIFY(simulator.start());
        QProcess program;
        const auto ender = qScopeGuard([&program] { endProgram(program); });
        const auto main = startThroughDone(program, dir, simulator);
        QVERIFY2(main, "Done showed no main window");
        silenceAfterTheDownload(simulator);

        // A tap: the key held a fifth of a second, long enough for the first step to go out.
        typeInto(*main,
                 {QStringLiteral("keydown"), QStringLiteral("Right"), QStringLiteral("sleep"),
                  QStringLiteral("0.2"), QStringLiteral("keyup"), QStringLiteral("Right")});
        // The step in flight: "A" unanswered for 5 s, then "B" for 5 s more. A further step
        // would follow at once after that.
        QStringList jogs;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 13000) {
            QTest::qWait(500);
            for (const QString& line : receivedLines(simulator)) {
                if (line.startsWith(u'A') || line.startsWith(u'B'))
                    jogs << line;
            }
        }
        QCOMPARE(jogs.size(), 2);
        QVERIFY2(jogs[0].startsWith(u'A') && jogs[1].startsWith(u'B'), qPrintable(jogs.join(' ')));
    }

    void theWindowAnswersPingsDuringDoneOnASilentBoard() {
        QTemporaryDir dir;
        SimulatorProcess simulator;
        QVERIFY(simulator.start());
        QCOMPARE(simulator.control(QStringLiteral("silent on")), QStringLiteral("ok"));
        writeSetupFile(dir);
        QProcess program;
        startProgram(program, dir.path(), simulator.devicePath());
        const auto ender = qScopeGuard([&program] { endProgram(program); });
        const auto setup = m_desk->waitForWindow(program.processId(), kSetupTitle, 20s);
        QVERIFY(setup);
        const auto idle = m_desk->ping(*setup, 5s);
        QVERIFY(idle);
        qInfo("idle: ping answered in %lld ms", qlonglong(idle->count()));

        typeInto(*setup, {QStringLiteral("key"), QStringLiteral("Return")});
        // The download's first command waits 5 s for the board, then the window says why;
        // half a second into the wait the download shows its progress.
        QVERIFY2(m_desk->waitForWindow(program.processId(), kProgramTitle, 2s),
                 "the download showed no progress during the wait");
        const auto worst = worstPingAnswer(*setup, 5s);
        qInfo("Done on a silent board: slowest ping answer %lld ms", qlonglong(worst.count()));
        QVERIFY2(worst < 500ms, qPrintable(QStringLiteral("%1 ms").arg(worst.count())));
        // The query follows the first command's wait and the drain.
        QStringList sent;
        QTRY_VERIFY_WITH_TIMEOUT((sent += receivedLines(simulator)).contains(QStringLiteral("Q")),
                                 5000);
    }

    void theWindowAnswersPingsDuringFileOpen() {
        QTemporaryDir dir;
        SimulatorProcess simulator;
        QVERIFY(simulator.start());
        const QString file = writeSettingsFile(dir);
        QProcess program;
        const auto ender = qScopeGuard([&program] { endProgram(program); });
        const auto main = startThroughDone(program, dir, simulator);
        QVERIFY2(main, "Done showed no main window");
        const qint64 pid = program.processId();
        openSettingsFile(pid, *main, file);

        // About 40 commands with their pauses: some 15 s.
        const auto worst = worstPingAnswer(*main, 17s);
        qInfo("File > Open: slowest ping answer %lld ms", qlonglong(worst.count()));
        QVERIFY2(worst < 500ms, qPrintable(QStringLiteral("%1 ms").arg(worst.count())));
        const QStringList state = simulator.state();
        QVERIFY2(state.value(0).contains(QStringLiteral("pan speed 33, tilt speed 44")),
                 qPrintable(state.value(0)));
    }

    void theWindowAnswersPingsDuringATeachOnASilentBoard() {
        QTemporaryDir dir;
        SimulatorProcess simulator;
        QVERIFY(simulator.start());
        QProcess program;
        const auto ender = qScopeGuard([&program] { endProgram(program); });
        const auto main = startThroughDone(program, dir, simulator);
        QVERIFY2(main, "Done showed no main window");
        silenceAfterTheDownload(simulator);

        // A stored node's marker (blue; the position marker covers the home node after the
        // download), pressed a little below its top and dragged 40 pixels down and right.
        std::optional<QPoint> top;
        const QDeadlineTimer painted(5000);
        while (!(top = m_desk->findColour(*main, 0x0000c0)) && !painted.hasExpired())
            QTest::qWait(100);
        QVERIFY2(top, "no stored node's marker on the map");
        const QPoint node = *top + QPoint(0, 5);
        const QString window = QString::number(*main);
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                 QString::number(node.x()), QString::number(node.y()), QStringLiteral("mousedown"),
                 QStringLiteral("1")});
        for (int step = 1; step <= 4; ++step)
            xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                     QString::number(node.x() + 10 * step), QString::number(node.y() + 10 * step)});
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});

        // The goto, the drive and the store wait 5 s each for the silent board.
        const auto worst = worstPingAnswer(*main, 12s);
        qInfo("teach on a silent board: slowest ping answer %lld ms", qlonglong(worst.count()));
        QVERIFY2(worst < 500ms, qPrintable(QStringLiteral("%1 ms").arg(worst.count())));
        const QString sent = simulator.control(QStringLiteral("received"));
        QVERIFY2(sent.startsWith(QStringLiteral("received: G")) &&
                     sent.contains(QStringLiteral(" P")),
                 qPrintable(sent));
    }

    void cancelInTheProgressDialogStopsFileOpen() {
        QTemporaryDir dir;
        SimulatorProcess simulator;
        QVERIFY(simulator.start());
        const QString file = writeSettingsFile(dir);
        QProcess program;
        const auto ender = qScopeGuard([&program] { endProgram(program); });
        const auto main = startThroughDone(program, dir, simulator);
        QVERIFY2(main, "Done showed no main window");
        const qint64 pid = program.processId();
        QVERIFY(waitForTheDownloadsEnd(simulator));

        openSettingsFile(pid, *main, file);
        const auto progress = m_desk->waitForWindow(pid, kProgramTitle, 5s);
        QVERIFY2(progress, "File > Open showed no progress");
        QTest::qWait(3000);
        // Escape is the dialog's Cancel; it reaches the dialog during the link's waits.
        typeInto(*progress, {QStringLiteral("key"), QStringLiteral("Escape")});

        // The command in flight ends (a pause and a reply at most), then the Open.
        QVERIFY2(m_desk->waitUntilGone(*progress, 2s), "the Open went on after Cancel");
        const QStringList sent = receivedLines(simulator);
        QVERIFY2(sent.size() > 6 && sent.size() < 40, qPrintable(sent.join(u' ')));
        QVERIFY2(m_desk->waitForWindow(pid, kProgramTitle, 5s), "no message after the Cancel");
        QTest::qWait(1000);
        QCOMPARE(receivedLines(simulator), QStringList{});
    }

    // The main window's close button during File > Open: the Open stops after the command in
    // flight and the program ends, the port's lock file gone.
    void closingTheMainWindowDuringFileOpenEndsTheProgram() {
        QTemporaryDir dir;
        SimulatorProcess simulator;
        QVERIFY(simulator.start());
        const QString file = writeSettingsFile(dir);
        QProcess program;
        const auto ender = qScopeGuard([&program] { endProgram(program); });
        const auto main = startThroughDone(program, dir, simulator);
        QVERIFY2(main, "Done showed no main window");
        const qint64 pid = program.processId();
        const QString lock = serialLockFileOf(pid);
        openSettingsFile(pid, *main, file);
        QVERIFY2(m_desk->waitForWindow(pid, kProgramTitle, 5s), "File > Open showed no progress");
        QTest::qWait(2000);

        m_desk->requestClose(*main);

        QVERIFY2(program.waitForFinished(3000), "the program did not end");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(!QFileInfo::exists(lock), qPrintable(lock + QStringLiteral(" was left behind")));
    }
};

QTEST_GUILESS_MAIN(TestWindowManager)
#include "tst_windowmanager.moc"
