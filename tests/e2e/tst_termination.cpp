// A logout, a shutdown or `kill` (SIGTERM), Ctrl+C (SIGINT) and a closed terminal (SIGHUP) end
// the command-line tool and the window cleanly: the serial port's lock file is released and
// the process exits by itself with 128 plus the signal's number.

#include "SerialLockFile.h"
#include "SimulatorProcess.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

namespace {

// Waits until process `pid` handles `signalNumber` itself (its caught-signals mask in /proc), so
// the signal is not sent before the program is ready for it; false after `ms`.
bool waitUntilCaught(qint64 pid, int signalNumber, int ms) {
    const QDeadlineTimer deadline(ms);
    do {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("SigCgt:") &&
                    (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signalNumber - 1)) & 1)
                    return true;
            }
        }
        QTest::qWait(20);
    } while (!deadline.hasExpired());
    return false;
}

} // namespace

class TestTermination : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void cliReleasesThePortOnEachSignal_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void cliReleasesThePortOnEachSignal() {
        QFETCH(int, signalNumber);
        SimulatorProcess simulator;
        QVERIFY(simulator.start());
        // A silent board keeps the tool in its 5-s wait for the first answer.
        simulator.control(QStringLiteral("silent on"));
        QProcess cli;
        cli.start(QStringLiteral(ORVANE_CLI), {QStringLiteral("--port"), simulator.devicePath(),
                                               QStringLiteral("goto"), QStringLiteral("1")});
        QVERIFY(cli.waitForStarted());
        QString lock;
        QDeadlineTimer opened(3000);
        while ((lock = serialLockFileOf(cli.processId())).isEmpty() && !opened.hasExpired())
            QTest::qWait(20);
        QVERIFY2(!lock.isEmpty(), "the tool never locked the port");
        QVERIFY2(waitUntilCaught(cli.processId(), signalNumber, 3000),
                 "the tool does not handle the signal");

        ::kill(static_cast<pid_t>(cli.processId()), signalNumber);
        QVERIFY(cli.waitForFinished(3000));
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 128 + signalNumber);
        QVERIFY2(!QFileInfo::exists(lock), qPrintable(lock + QStringLiteral(" was left behind")));
    }

    void windowEndsCleanlyOnSigterm() {
        QProcess window;
        window.setWorkingDirectory(m_dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        window.setProcessEnvironment(env);
        window.start(QStringLiteral(ORVANE_CONTROLLER), {});
        QVERIFY(window.waitForStarted());
        QVERIFY2(waitUntilCaught(window.processId(), SIGTERM, 10000),
                 "the window does not handle SIGTERM");
        window.terminate();
        QVERIFY(window.waitForFinished(5000));
        QCOMPARE(window.exitStatus(), QProcess::NormalExit);
        QCOMPARE(window.exitCode(), 128 + SIGTERM);
    }
};

QTEST_GUILESS_MAIN(TestTermination)
#include "tst_termination.moc"
