// orvane-cli against the board simulator: a download followed by an upload leaves the board as
// it was; a silent board, a busy port, a bad file and a usage mistake each end with their code.

#include "FullFilesystem.h"
#include "SimulatorProcess.h"
#include "platform/QtSerialPort.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {

struct Run {
    int exitCode = -1;
    QString err;
    QString out;
};

Run cli(const QStringList& arguments, const QString& workDir) {
    QProcess process;
    process.setWorkingDirectory(workDir);
    process.start(QStringLiteral(ORVANE_CLI), arguments);
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError()),
            QString::fromLocal8Bit(process.readAllStandardOutput())};
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestCli : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void loadsNoWindowLibrary() {
        // The dynamic loader lists every library the program would load, its dependencies'
        // too, without running it.
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ORVANE_CLI), {QStringLiteral("--version")});
        QVERIFY(process.waitForFinished(10000));
        const QString loaded = QString::fromLocal8Bit(process.readAllStandardOutput());
        QVERIFY2(loaded.contains(u"libQt6Core"), qPrintable(loaded));
        static const QRegularExpression window(
            QStringLiteral(R"(libQt6(Gui|Widgets|Charts|OpenGL|DBus)|libX11|libxcb|libGL|libEGL|)"
                           R"(libwayland|libfontconfig|libfreetype)"));
        const QRegularExpressionMatch found = window.match(loaded);
        QVERIFY2(!found.hasMatch(), qPrintable(found.captured()));
    }

    void downloadThenUploadLeavesTheBoardUnchanged() {
        SimulatorProcess simulator;
        QVERIFY(simulator.start());
        const QString port = simulator.devicePath();
        // A head position and a mode of its own, so that the round trip carries something.
        QCOMPARE(cli({"--port", port, "goto", "3"}, m_dir.path()).exitCode, 0);
        QCOMPARE(cli({"--port", port, "mode", "2"}, m_dir.path()).exitCode, 0);
        // The head runs by itself now: goto is refused as the window refuses it, nothing sent.
        simulator.control(QStringLiteral("received"));
        const Run refused = cli({"--port", port, "goto", "5"}, m_dir.path());
        QCOMPARE(refused.exitCode, 7);
        QVERIFY2(refused.err.contains(u"Sweeping Motion"), qPrintable(refused.err));
        QVERIFY(!simulator.control(QStringLiteral("received")).contains(u"G5"));
        const QStringList before = simulator.state();

        const QString file = m_dir.filePath(QStringLiteral("backup.ovs"));
        QCOMPARE(cli({"--port", port, "download", file}, m_dir.path()).exitCode, 0);
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll().count("\r\n"), 40);
        const Run upload = cli({"--port", port, "upload", file}, m_dir.path());
        QCOMPARE(upload.exitCode, 0);
        // Standard error is a pipe here: no progress in it.
        QVERIFY2(!upload.err.contains(QStringLiteral("value")), qPrintable(upload.err));
        // Every command of the sequence was answered, the split replies to "A" and "B" too.
        QVERIFY2(upload.out.contains(QStringLiteral("(52 commands answered)")),
                 qPrintable(upload.out));

        QStringList after = simulator.state();
        // The upload ends with the head on the home node, as File, Open does.
        QCOMPARE(after.value(0), before.value(0));
        QCOMPARE(after.value(2), before.value(2));
        QCOMPARE(after.value(3), before.value(3));
    }

    // On a terminal the upload says how far it is, in one line rewritten in place.
    void uploadShowsItsProgressOnATerminal() {
        SimulatorProcess simulator;
        QVERIFY(simulator.start());
        const QString port = simulator.devicePath();
        const QString file = m_dir.filePath(QStringLiteral("progress.ovs"));
        QCOMPARE(cli({"--port", port, "download", file}, m_dir.path()).exitCode, 0);
        // script(1) runs the tool on a pseudo-terminal and copies what it writes there.
        QProcess terminal;
        terminal.setWorkingDirectory(m_dir.path());
        terminal.start(QStringLiteral("script"), {QStringLiteral("-qec"),
                                                  QStringLiteral("'%1' --port '%2' upload '%3'")
                                                      .arg(QStringLiteral(ORVANE_CLI), port, file),
                                                  QStringLiteral("/dev/null")});
        QVERIFY(terminal.waitForFinished(60000));
        QCOMPARE(terminal.exitCode(), 0);
        const QString shown = QString::fromLocal8Bit(terminal.readAllStandardOutput());
        QVERIFY2(shown.contains(QStringLiteral("\rorvane-cli: value 6 of 40")) &&
                     shown.contains(QStringLiteral("\rorvane-cli: value 40 of 40")),
                 qPrintable(shown));
    }

    void uploadToABoardThatVanishesEndsWithTheCommandsAnswered() {
        SimulatorProcess simulator;
        QVERIFY(simulator.start());
        const QString file = m_dir.filePath(QStringLiteral("vanish.ovs"));
        QCOMPARE(cli({"--port", simulator.devicePath(), "download", file}, m_dir.path()).exitCode,
                 0);
        simulator.control(QStringLiteral("hangup-after 2000"));
        QElapsedTimer timer;
        timer.start();
        const Run run = cli({"--port", simulator.devicePath(), "upload", file}, m_dir.path());
        QCOMPARE(run.exitCode, 3);
        QVERIFY2(run.err.contains(QStringLiteral("commands were answered")), qPrintable(run.err));
        // Lost about 2 s in, noticed within one reply wait (5 s), not after every command's.
        QVERIFY(timer.elapsed() < 20000);
    }

    void downloadRefusesAReplyThatCannotBeARecord() {
        SimulatorProcess simulator;
        QVERIFY(simulator.start());
        simulator.control(QStringLiteral("record-field 2 7"));
        const QString file = m_dir.filePath(QStringLiteral("mode7.ovs"));
        const Run run = cli({"--port", simulator.devicePath(), "download", file}, m_dir.path());
        QCOMPARE(run.exitCode, 3);
        QVERIFY2(run.err.contains(QStringLiteral("not a state record")), qPrintable(run.err));
        QVERIFY(!QFile::exists(file));
    }

    void downloadTakesARecordEndedWithCrLf() {
        SimulatorProcess simulator;
        QVERIFY(simulator.start());
        QCOMPARE(simulator.control(QStringLiteral("record-crlf on")), QStringLiteral("ok"));
        simulator.control(QStringLiteral("record-field 4 77"));
        const QString file = m_dir.filePath(QStringLiteral("crlf.ovs"));
        const Run run = cli({"--port", simulator.devicePath(), "download", file}, m_dir.path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QByteArray saved = contentOf(file);
        QCOMPARE(saved.count("\r\n"), 40);
        QCOMPARE(saved.split('\n').value(1), QByteArray("77\r")); // line 2, the pan speed
    }

    void failuresEndWithTheirCodes() {
        SimulatorProcess simulator;
        QVERIFY(simulator.start());
        const QString port = simulator.devicePath();

        QCOMPARE(cli({"--port", port, "fly", "1"}, m_dir.path()).exitCode, 2);
        QCOMPARE(cli({"--port", port, "goto", "13"}, m_dir.path()).exitCode, 2);
        // An unset shell variable in a script: no device, not the platform's first port.
        QCOMPARE(cli({"--port", "", "mode", "0"}, m_dir.path()).exitCode, 2);

        const QString bad = m_dir.filePath(QStringLiteral("bad.ovs"));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("0\r\n40\r\nfast\r\n");
        file.close();
        const Run badFile = cli({"--port", port, "upload", bad}, m_dir.path());
        QCOMPARE(badFile.exitCode, 5);
        QVERIFY2(badFile.err.contains(QStringLiteral(
                     "Error 13 in opening file: Type mismatch: a value is not a whole number "
                     "(line 3 of bad.ovs)")),
                 qPrintable(badFile.err));
        // A FIFO would wait for a writer for ever: it is not a file to read.
        const QString fifo = m_dir.filePath(QStringLiteral("fifo.ovs"));
        QCOMPARE(::mkfifo(qPrintable(fifo), 0600), 0);
        const Run fromFifo = cli({"--port", port, "upload", fifo}, m_dir.path());
        QCOMPARE(fromFifo.exitCode, 5);
        QVERIFY(fromFifo.err.contains(QStringLiteral("Error 75 in opening file")));

        QtSerialPort holder;
        holder.setDevice(port);
        QCOMPARE(holder.open(), PortOpenResult::Opened);
        QCOMPARE(cli({"--port", port, "mode", "0"}, m_dir.path()).exitCode, 4);
        // The same device under another name (as /dev/serial/by-id names an adapter) is held
        // all the same.
        const QString link = m_dir.filePath(QStringLiteral("usb-board"));
        QVERIFY(QFile::link(port, link));
        simulator.control(QStringLiteral("received")); // forgets what came before
        const Run throughLink = cli({"--port", link, "mode", "0"}, m_dir.path());
        QCOMPARE(throughLink.exitCode, 4);
        QVERIFY2(throughLink.err.contains(QStringLiteral("in use by another program")),
                 qPrintable(throughLink.err));
        QCOMPARE(simulator.control(QStringLiteral("received")), QStringLiteral("received:"));
        holder.close();

        QCOMPARE(cli({"--port", "/dev/orvane-no-such-device", "mode", "0"}, m_dir.path()).exitCode,
                 4);

        simulator.control(QStringLiteral("silent on"));
        const Run silent = cli(
            {"--port", port, "download", m_dir.filePath(QStringLiteral("x.ovs"))}, m_dir.path());
        QCOMPARE(silent.exitCode, 3);
        QVERIFY(silent.err.contains(QStringLiteral("no response")));
    }

    // One unusable limit in setup.res is replaced alone, and said so; the download succeeds.
    void downloadReplacesAnUnusableLimitAloneAndSaysSo() {
        SimulatorProcess simulator;
        QVERIFY(simulator.start());
        QTemporaryDir work;
        QFile setup(work.filePath(QStringLiteral("setup.res")));
        QVERIFY(setup.open(QIODevice::WriteOnly));
        setup.write("1,10,300,40,180\r\n");
        setup.close();
        const QString file = work.filePath(QStringLiteral("limits.ovs"));
        const Run run = cli({"--port", simulator.devicePath(), "download", file}, work.path());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QStringLiteral("orvane-cli: setup.res: pan maximum: 300 is outside "
                                         "0..255; the built-in 220 is used instead.\n"));
        const QList<QByteArray> lines = contentOf(file).split('\n');
        QCOMPARE(lines.mid(36, 4), (QList<QByteArray>{"220\r", "10\r", "180\r", "40\r"}));
    }

    void downloadToAFullDiskFailsAndKeepsTheEarlierBackup() {
        FullFilesystem disk;
        if (const QString why = disk.mount(); !why.isEmpty())
            QSKIP(qPrintable(why));
        SimulatorProcess simulator;
        QVERIFY(simulator.start());
        const QString backup = disk.filePath(QStringLiteral("backup.ovs"));
        QCOMPARE(cli({"--port", simulator.devicePath(), "download", backup}, m_dir.path()).exitCode,
                 0);
        const QByteArray earlier = contentOf(backup);
        QCOMPARE(earlier.count("\r\n"), 40);
        simulator.control(QStringLiteral("record-field 4 77")); // another pan speed
        QVERIFY(disk.fill());

        const Run full = cli({"--port", simulator.devicePath(), "download", backup}, m_dir.path());
        QCOMPARE(full.exitCode, 5);
        QVERIFY(full.err.contains(QStringLiteral("Error 61 in saving file")));
        QCOMPARE(contentOf(backup), earlier);
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
