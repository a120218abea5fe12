// The alarm history end to end against orvane-board-sim, in wall time: two alarms listed and
// exported with the durations the simulator saw; a program killed during an alarm leaves its
// event, without an end, in a file that opens cleanly.

#include "LiveSession.h"
#include "MenuClick.h"
#include "history/AlarmHistory.h"
#include "history/EventColumns.h"
#include "history/EventQuery.h"
#include "history/EventRecorder.h"
#include "history/HistoryDatabase.h"
#include "historyview/EventListModel.h"
#include "historyview/HistoryWindow.h"
#include "mainwindow/AlarmLamps.h"
#include "mainwindow/MainWindow.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

namespace {

constexpr qint64 kPollMs = 500;

bool lampLit(MainWindow& window, int alarm) {
    return WindowParts(window).fmeAlarms().alarmLamp(alarm)->palette().color(
               QPalette::WindowText) == QColor(255, 0, 0);
}

// Raises `input` on the simulator for about `ms`; returns how long it was raised.
qint64 raise(SimulatorProcess& simulator, int input, int ms) {
    QElapsedTimer raised;
    simulator.control(QStringLiteral("pir %1 on").arg(input));
    raised.start();
    QTest::qWait(ms);
    simulator.control(QStringLiteral("pir %1 off").arg(input));
    return raised.elapsed();
}

QList<AlarmEvent> eventsIn(const QString& path) {
    HistoryDatabase db(path);
    QList<AlarmEvent> events;
    if (db.open(HistoryDatabase::Purpose::Reading))
        EventQuery(db.connection()).forEach({}, [&](const AlarmEvent& e) {
            events.append(e);
            return true;
        });
    return events;
}

} // namespace

class TestHistoryEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void twoAlarmsListedWithTheirDurationsAndExported() {
        LiveSession live;
        QVERIFY(live.startSimulator());
        QSettings settings(live.workDir.filePath(QStringLiteral("prefs.ini")),
                           QSettings::IniFormat);
        AlarmHistory history(live.workDir.filePath(QStringLiteral("data/alarm-history.sqlite")),
                             settings);
        live.session.board().recordAlarmsIn(history);
        connect(&live.session, &DesktopProgram::mainWindowCreated, &history,
                [&history](MainWindow& window) { window.attachHistory(history); });
        live.done();
        MainWindow& window = live.window();

        const qint64 seen2 = raise(live.simulator, 2, 1500);
        QTRY_VERIFY_WITH_TIMEOUT(!lampLit(window, 2), 2 * kPollMs + 200);
        const qint64 seen3 = raise(live.simulator, 3, 1000);
        QTRY_VERIFY_WITH_TIMEOUT(!lampLit(window, 3), 2 * kPollMs + 200);
        history.waitUntilWritten();

        MenuClick::pick(window, QStringLiteral("mnuView"), QStringLiteral("mnuVHistory"));
        auto* historyWindow = window.findChild<HistoryWindow*>(QStringLiteral("frmHistory"));
        EventListModel* model = historyWindow->model();
        QCOMPARE(model->rowCount(), 2);
        const auto cell = [model](int row, int column) {
            return model->index(row, column).data().toString();
        };
        QCOMPARE(cell(0, EventColumns::Inputs), QStringLiteral("3"));
        QCOMPARE(cell(1, EventColumns::Inputs), QStringLiteral("2"));
        // How far the recorded duration can lie from the simulator's raised time (`seen`, taken
        // between its acknowledgements of "on" and "off", so within milliseconds of its own),
        // with P the poll period (500 ms) and R the simulator's report interval (200 ms):
        // - it reports at once when raised, then every R, so its last report lies in
        //   (off - R, off];
        // - the event starts when the first report arrives, milliseconds after "on" (the
        //   display itself starts at the next poll);
        // - it ends at the first quiet poll, the one after the poll that read the last report:
        //   P to 2P after that report, so P - R to 2P after "off".
        // The recorded duration is therefore P - R to 2P longer than the simulator's (+300 to
        // +1000 ms): the end rule (the first quiet poll) alone makes it at least P - R late. The
        // check keeps the wider low side it had while the start waited for the poll (P
        // shorter).
        for (const auto& [row, seen] : {std::pair{0, seen3}, std::pair{1, seen2}}) {
            const qint64 recorded = qint64(cell(row, EventColumns::Duration).toDouble() * 1000);
            QVERIFY2(
                recorded >= seen - kPollMs && recorded <= seen + 2 * kPollMs,
                qPrintable(
                    QStringLiteral("recorded %1 ms, simulator %2 ms").arg(recorded).arg(seen)));
            QCOMPARE(cell(row, EventColumns::Kind), QStringLiteral("real"));
        }

        const QString csv = live.workDir.filePath(QStringLiteral("events.csv"));
        live.dialogs.savePaths.append(csv);
        QTest::mouseClick(
            historyWindow->findChild<QPushButton*>(QStringLiteral("cmdHistoryExport")),
            Qt::LeftButton);
        QFile exported(csv);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        const QStringList lines =
            QString::fromUtf8(exported.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        for (int row = 0; row < 2; ++row) {
            QStringList cells;
            for (int column = 0; column < EventColumns::Count; ++column)
                cells << cell(row, column);
            QCOMPARE(lines[row + 1], EventColumns::csvLine(cells));
        }
    }

    void killedDuringAnAlarmLeavesTheEventWithoutEnd() {
        QTemporaryDir dir;
        SimulatorProcess simulator;
        const QString link = dir.filePath(QStringLiteral("board"));
        QVERIFY(simulator.start({QStringLiteral("--link"), link}));
        const QString database = dir.filePath(QStringLiteral("alarm-history.sqlite"));
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORVANE_COM1"), link);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(dir.path());
        program.start(QStringLiteral(ORVANE_RECORDING_CHILD), {database});
        QVERIFY(program.waitForReadyRead(10000));
        QCOMPARE(program.readLine().trimmed(), QByteArray("running"));

        simulator.control(QStringLiteral("pir 1 on"));
        QTRY_COMPARE_WITH_TIMEOUT(eventsIn(database).size(), 1, 3000);
        program.kill();
        QVERIFY(program.waitForFinished(5000));
        QCOMPARE(program.exitStatus(), QProcess::CrashExit);
        simulator.control(QStringLiteral("pir 1 off"));

        EventRecorder restarted(database);
        QSignalSpy stopped(&restarted, &EventRecorder::recordingStopped);
        QSignalSpy moved(&restarted, &EventRecorder::damagedFileMovedAside);
        restarted.open(AlarmHistory::kDefaultRetentionDays, QDateTime::currentDateTimeUtc());
        QVERIFY(restarted.isRecording());
        QCOMPARE(stopped.size() + moved.size(), 0);
        const QList<AlarmEvent> events = eventsIn(database);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].inputs, QList<int>({1}));
        QVERIFY(qAbs(events[0].started.secsTo(QDateTime::currentDateTimeUtc())) < 60);
        QCOMPARE(EventColumns::cells(events[0])[EventColumns::Duration],
                 QStringLiteral("no end recorded"));
    }
};

QTEST_MAIN(TestHistoryEndToEnd)
#include "tst_history_e2e.moc"
