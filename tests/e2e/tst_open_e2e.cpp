// Open of a settings file against the board simulator on a pseudo-terminal: afterwards the
// board stores what the file holds (pan inverted).

#include "FileMenu.h"
#include "LiveSession.h"
#include "mainwindow/DesktopProgram.h"
#include "mainwindow/MainWindow.h"
#include "session/OperatingState.h"
#include "settings/SettingsFile.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestOpenEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void openedFileIsStoredByTheBoard() {
        LiveSession live;
        QVERIFY(live.startSimulator());
        SimulatorProcess& simulator = live.simulator;
        QTemporaryDir& workDir = live.workDir;

        SettingsFile::Values values{};
        const std::array<int, 6> head{1, 33, 9, 0x21, 5, 44};
        std::copy(head.begin(), head.end(), values.begin());
        QStringList expectedNodes;
        for (int n = 0; n < SettingsFile::kNodes; ++n) {
            values[6 + 2 * n] = 20 + 13 * n;
            values[7 + 2 * n] = 200 - 11 * n;
            expectedNodes << QStringLiteral("%1,%2").arg(255 - (20 + 13 * n)).arg(200 - 11 * n);
        }
        values[36] = 255;
        values[38] = 255;
        QVERIFY(!SettingsFile::save(workDir.filePath(QStringLiteral("board.ovs")), values));

        DesktopProgram& session = live.session;
        ScriptedDialogs& dialogs = live.dialogs;
        live.done();
        QVERIFY(session.mainWindow() && session.state().isConnected());
        FileMenu::open(live.window(), dialogs, workDir.filePath(QStringLiteral("board.ovs")));
        QVERIFY(dialogs.messages.isEmpty());

        const QStringList state = simulator.state();
        QVERIFY2(state.value(0).startsWith(QStringLiteral(
                     "mode 1, pan speed 33, tilt speed 44, dwell 9, mask 33, node count 5")),
                 qPrintable(state.value(0)));
        QCOMPARE(state.value(2), QStringLiteral("nodes ") + expectedNodes.mid(0, 13).join(u' '));
        QCOMPARE(state.value(3), QStringLiteral("sweep ") + expectedNodes.mid(13).join(u' '));
        QVERIFY2(state.value(1).endsWith(QStringLiteral("head ") + expectedNodes[0]),
                 qPrintable(state.value(1)));
    }

    // A file with values the window's inputs bound (speed 300, dwell 0), a mask with its top bit
    // and a node count the Nodes panel could not set: File > Open and orvane-cli upload leave
    // two fresh boards in the same state.
    void windowAndCommandLineUploadLeaveTheSameBoard() {
        SettingsFile::Values values{};
        const std::array<int, 6> head{2, 300, 0, 200, 12, 70};
        std::copy(head.begin(), head.end(), values.begin());
        for (int n = 0; n < SettingsFile::kNodes; ++n) {
            values[6 + 2 * n] = 5 + 17 * n;
            values[7 + 2 * n] = 250 - 9 * n;
        }
        values[36] = 220;
        values[37] = 30;
        values[38] = 220;
        values[39] = 30;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("same.ovs"));
        QVERIFY(!SettingsFile::save(file, values));

        LiveSession live;
        QVERIFY(live.startSimulator());
        live.done();
        FileMenu::open(live.window(), live.dialogs, file);
        QVERIFY(live.dialogs.messages.isEmpty());

        SimulatorProcess other;
        QVERIFY(other.start());
        QProcess cli;
        cli.setWorkingDirectory(dir.path());
        cli.start(QStringLiteral(ORVANE_CLI), {"--port", other.devicePath(), "upload", file});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);

        QCOMPARE(other.state(), live.simulator.state());
    }

    // A board whose record is refused yields no file; once it sends a sound record, the file
    // the command line writes opens in the window without a message.
    void commandLineBackupOpensInTheWindow() {
        LiveSession live;
        QVERIFY(live.startSimulator());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("backup.ovs"));
        const auto download = [&] {
            QProcess cli;
            cli.setWorkingDirectory(dir.path());
            cli.start(QStringLiteral(ORVANE_CLI),
                      {"--port", live.simulator.devicePath(), "download", file});
            return cli.waitForFinished(60000) ? cli.exitCode() : -1;
        };
        live.simulator.control(QStringLiteral("record-field 2 7"));
        QCOMPARE(download(), 3);
        QVERIFY(!QFile::exists(file));
        live.simulator.control(QStringLiteral("record-field 2 off"));
        QCOMPARE(download(), 0);

        live.done();
        FileMenu::open(live.window(), live.dialogs, file);
        QVERIFY(live.dialogs.messages.isEmpty());
    }
};

QTEST_MAIN(TestOpenEndToEnd)
#include "tst_open_e2e.moc"
