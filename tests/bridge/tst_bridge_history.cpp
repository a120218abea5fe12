// The alarm history kept by `orvane-cli bridge`, end to end in wall time against orvane-board-sim:
// an alarm the service saw is listed by `orvane-cli history`, two services on one history file
// both keep theirs, and a service held out of the file by another writer says so while the file
// stays whole. No broker runs: the service keeps the history whether MQTT is reachable or not.

#include "SimulatorProcess.h"
#include "history/EventColumns.h"
#include "history/HistoryDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Generous: these are not speed figures, only "it arrives".
constexpr int kArrivalMs = 5000;
// The recorder waits this long for a file another program writes before it gives up.
constexpr int kHeldFileReportMs = 2000 + kArrivalMs;

// One event as `orvane-cli history --csv` lists it.
struct Listed {
    QString inputs;
    QString node;
    bool ended;
};

// One orvane-cli bridge on a simulator of its own.
struct Service {
    SimulatorProcess simulator;
    QProcess process;
    QString log;

    bool start(const QProcessEnvironment& environment, const QString& config) {
        if (!simulator.start())
            return false;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ORVANE_CLI),
                      {QStringLiteral("bridge"), QStringLiteral("--port"), simulator.devicePath(),
                       QStringLiteral("--config"), config});
        return waitForLog(QStringLiteral("alarm history: "), 15000);
    }

    bool waitForLog(const QString& text, int ms = kArrivalMs) {
        const QDeadlineTimer deadline(ms);
        do {
            log += QString::fromUtf8(process.readAllStandardError());
            if (log.contains(text))
                return true;
            process.waitForReadyRead(50);
        } while (!deadline.hasExpired());
        return false;
    }

    // SIGTERM, as systemd stops the service; its exit code, or -1 when it does not end cleanly.
    int stop() {
        process.terminate();
        if (!process.waitForFinished(kArrivalMs) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        log += QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    }

    ~Service() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
};

} // namespace

class TestBridgeHistory : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QProcessEnvironment m_environment;
    QString m_config;

    QString historyPath() const {
        return m_dir->filePath(QStringLiteral("data/orvane-controller/alarm-history.sqlite"));
    }

    // What `orvane-cli history --csv` lists, newest first; nothing when it fails.
    std::optional<QList<Listed>> listed() {
        QProcess history;
        history.setProcessEnvironment(m_environment);
        history.start(QStringLiteral(ORVANE_CLI),
                      {QStringLiteral("history"), QStringLiteral("--csv")});
        if (!history.waitForFinished(kArrivalMs) || history.exitCode() != 0)
            return std::nullopt;
        QList<Listed> events;
        const QStringList lines =
            QString::fromUtf8(history.readAllStandardOutput()).split(QStringLiteral("\r\n"));
        // Start, Inputs, Duration, Node, "1 x, 2 y" (holding a comma), Kind, End.
        for (const QString& line : lines.mid(1)) {
            if (!line.isEmpty())
                events.append({line.section(u',', 1, 1), line.section(u',', 3, 3),
                               line.section(u',', 7) != QLatin1StringView(EventColumns::kNoEnd)});
        }
        return events;
    }

    // Waits until the history lists an event of `inputs`, ended or not as `ended` says.
    bool waitForEvent(const QString& inputs, bool ended) {
        return QTest::qWaitFor(
            [&] {
                const auto events = listed();
                return events && std::any_of(events->begin(), events->end(), [&](const Listed& e) {
                           return e.inputs == inputs && e.ended == ended;
                       });
            },
            kArrivalMs);
    }

    // The file passes SQLite's own check and nothing was moved aside as damaged.
    void verifyFileWhole() {
        HistoryDatabase database(historyPath());
        QVERIFY2(database.open(HistoryDatabase::Purpose::Reading), qPrintable(database.failure()));
        QSqlQuery check(database.connection());
        QVERIFY(check.exec(QStringLiteral("PRAGMA integrity_check")) && check.next());
        QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
        const QStringList aside = QDir(QFileInfo(historyPath()).absolutePath())
                                      .entryList({QStringLiteral("*.damaged-*")}, QDir::Files);
        QVERIFY2(aside.isEmpty(), qPrintable(aside.join(u' ')));
    }

private slots:
    // Each test with a history, preferences and a configuration of its own.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"),
                             m_dir->filePath(QStringLiteral("data")));
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                             m_dir->filePath(QStringLiteral("config")));
        // A broker port where nothing listens: the service keeps trying to connect.
        m_config = m_dir->filePath(QStringLiteral("bridge.conf"));
        QFile config(m_config);
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("host = 127.0.0.1\nport = 1\npassword = unused\nhead = porch\n");
        config.close();
        QVERIFY(config.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }

    void alarmSeenByTheServiceIsListedByHistory() {
        Service service;
        QVERIFY2(service.start(m_environment, m_config), qPrintable(service.log));
        QVERIFY(service.log.contains(historyPath()));
        service.simulator.control(QStringLiteral("pir 2 on"));
        // Written when it starts, while the service runs, as the window writes it.
        QVERIFY(waitForEvent(QStringLiteral("2"), false));
        service.simulator.control(QStringLiteral("pir 2 off"));
        QVERIFY(waitForEvent(QStringLiteral("2"), true));
        QCOMPARE(service.stop(), 0);

        const auto events = listed();
        QVERIFY(events);
        QCOMPARE(events->size(), 1);
        QCOMPARE(events->first().node, QStringLiteral("10")); // input 2's alarm node
        QVERIFY(!service.log.contains(u"bridge: history: "));
        verifyFileWhole();
    }

    void twoServicesKeepTheirAlarmsInOneFile() {
        Service first;
        Service second;
        QVERIFY2(first.start(m_environment, m_config), qPrintable(first.log));
        QVERIFY2(second.start(m_environment, m_config), qPrintable(second.log));
        // Both write at once, each on its own alarm.
        first.simulator.control(QStringLiteral("pir 1 on"));
        second.simulator.control(QStringLiteral("pir 3 on"));
        QVERIFY(waitForEvent(QStringLiteral("1"), false));
        QVERIFY(waitForEvent(QStringLiteral("3"), false));
        first.simulator.control(QStringLiteral("pir 1 off"));
        second.simulator.control(QStringLiteral("pir 3 off"));
        QVERIFY(waitForEvent(QStringLiteral("1"), true));
        QVERIFY(waitForEvent(QStringLiteral("3"), true));
        QCOMPARE(first.stop(), 0);
        QCOMPARE(second.stop(), 0);

        const auto events = listed();
        QVERIFY(events);
        QCOMPARE(events->size(), 2);
        QVERIFY2(!first.log.contains(u"bridge: history: "), qPrintable(first.log));
        QVERIFY2(!second.log.contains(u"bridge: history: "), qPrintable(second.log));
        verifyFileWhole();
    }

    // Another program keeps the file to itself for longer than the service waits: the service
    // says so once, keeps the alarm, and writes it when the file is free again.
    void serviceHeldOutOfTheFileSaysSoAndWritesTheAlarmLater() {
        Service service;
        QVERIFY2(service.start(m_environment, m_config), qPrintable(service.log));
        service.simulator.control(QStringLiteral("pir 1 on"));
        QVERIFY(waitForEvent(QStringLiteral("1"), false));
        service.simulator.control(QStringLiteral("pir 1 off"));
        QVERIFY(waitForEvent(QStringLiteral("1"), true));

        HistoryDatabase other(historyPath());
        QVERIFY2(other.open(HistoryDatabase::Purpose::Recording), qPrintable(other.failure()));
        QSqlQuery hold(other.connection());
        QVERIFY(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        service.simulator.control(QStringLiteral("pir 2 on"));
        QVERIFY2(service.waitForLog(QStringLiteral("bridge: history: Alarm history is waiting: "),
                                    kHeldFileReportMs),
                 qPrintable(service.log));
        QVERIFY(service.log.contains(u"locked by another program"));
        service.simulator.control(QStringLiteral("pir 2 off"));
        QVERIFY(hold.exec(QStringLiteral("ROLLBACK")));
        QVERIFY(waitForEvent(QStringLiteral("2"), true));
        // The service goes on, and says it once.
        QCOMPARE(service.process.state(), QProcess::Running);
        QCOMPARE(service.stop(), 0);
        QCOMPARE(service.log.count(u"bridge: history: "), 1);

        const auto events = listed();
        QVERIFY(events);
        QCOMPARE(events->size(), 2);
        verifyFileWhole();
    }
};

QTEST_GUILESS_MAIN(TestBridgeHistory)
#include "tst_bridge_history.moc"
