// Open of a settings file against the board simulator on a pseudo-terminal: afterwards the
// board stores what the file holds (pan inverted).

#include "LiveSession.h"
#include "mainwindow/ControllerSession.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SettingsFileCommands.h"
#include "settings/SettingsFile.h"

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

        ControllerSession& session = live.session;
        ScriptedDialogs& dialogs = live.dialogs;
        live.done();
        QVERIFY(session.mainWindow() && session.mainWindow()->isConnectedMarkSet());
        session.mainWindow()->settingsFiles()->open(workDir.filePath(QStringLiteral("board.ovs")));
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
};

QTEST_MAIN(TestOpenEndToEnd)
#include "tst_open_e2e.moc"
