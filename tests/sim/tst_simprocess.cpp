// orvane-board-sim as a process: its --link never replaces what is not its own, a control side
// nobody reads never stops the board side, and a termination signal ends it cleanly.

#include "SimulatorProcess.h"
#include "platform/QtSerialPort.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Whether the board at `device` answers a command within `ms`.
bool boardAnswers(const QString& device, int ms) {
    QtSerialPort port;
    port.setDevice(device);
    if (port.open() != PortOpenResult::Opened)
        return false;
    port.write("S10\r");
    return port.waitForBytes(std::chrono::milliseconds(ms));
}

} // namespace

class TestSimProcess : public QObject {
    Q_OBJECT

private slots:
    void linkRefusesWhatIsNotItsOwn_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to a device node") << "device-link";
        QTest::newRow("link to a regular file") << "file-link";
        QTest::newRow("regular file") << "file";
    }

    void linkRefusesWhatIsNotItsOwn() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("board"));
        const QString target = dir.filePath(QStringLiteral("target"));
        if (kind == u"device-link") {
            if (::mknod(qPrintable(target), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QSKIP("making a device node needs root");
        } else {
            QFile file(kind == u"file" ? path : target);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        if (kind.endsWith(QStringLiteral("link")))
            QVERIFY(QFile::link(target, path));

        SimulatorProcess simulator;
        QString errors;
        QCOMPARE(simulator.runToEnd({QStringLiteral("--link"), path}, &errors), 1);
        QVERIFY2(errors.contains(QStringLiteral("exists")), qPrintable(errors));
        QCOMPARE(QFileInfo(path).isSymLink(), kind != u"file");
        if (kind != u"file")
            QCOMPARE(QFileInfo(path).symLinkTarget(), target);
    }

    void staleLinkIsReplacedAndTerminationRemovesIt() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("board"));
        // Left by a simulator that was killed: its pseudo-terminal is gone.
        QVERIFY(QFile::link(QStringLiteral("/dev/pts/999999"), path));
        SimulatorProcess simulator;
        QVERIFY(simulator.start({QStringLiteral("--link"), path}));
        QCOMPARE(QFileInfo(path).symLinkTarget(), simulator.devicePath());

        simulator.terminate();
        QVERIFY(simulator.waitForExit(5000));
        QVERIFY2(simulator.exitedNormally(), "the signal killed it before it could clean up");
        QCOMPARE(simulator.exitCode(), 128 + SIGTERM);
        QVERIFY(!QFileInfo(path).isSymLink());
    }

    void unreadStandardOutputNeverStopsTheBoard() {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("out"));
        QCOMPARE(::mkfifo(qPrintable(fifo), 0600), 0);
        // Held open for reading (so the simulator can open it) and read for the first line only.
        const int reader = ::open(qPrintable(fifo), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        QProcess simulator;
        simulator.setStandardOutputFile(fifo);
        simulator.start(QStringLiteral(ORVANE_BOARD_SIM), {});
        QVERIFY(simulator.waitForStarted());
        QByteArray first;
        QDeadlineTimer named(5000);
        while (!first.contains('\n') && !named.hasExpired()) {
            pollfd in{reader, POLLIN, 0};
            ::poll(&in, 1, 100);
            char c = 0;
            while (::read(reader, &c, 1) == 1 && c != '\n')
                first += c;
            if (c == '\n')
                first += c;
        }
        const QString device = QString::fromLocal8Bit(first).trimmed();
        QVERIFY(device.startsWith(QStringLiteral("/dev/")));

        // Far more answers than the pipe holds, none of them read.
        simulator.write(QByteArray("state\n").repeated(3000));
        QVERIFY(simulator.waitForBytesWritten(5000));
        QVERIFY2(boardAnswers(device, 2000), "the board stopped answering");

        simulator.kill();
        simulator.waitForFinished(2000);
        ::close(reader);
    }
};

QTEST_GUILESS_MAIN(TestSimProcess)
#include "tst_simprocess.moc"
