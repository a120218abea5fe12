// orvane-cli history: the events newest first in the window's columns, --csv as the window
// exports them, --since and --input, usage mistakes, and a file it cannot read.

#include "history/EventColumns.h"
#include "history/EventCsv.h"
#include "history/EventQuery.h"
#include "history/EventStore.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryLocation.h"

#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int code;
    QString out;
    QString err;
};

} // namespace

class TestHistoryCli : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    QString m_database;

    Run cli(const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_data.path());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ORVANE_CLI),
                      QStringList{QStringLiteral("history")} + arguments);
        process.waitForFinished(10000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

private slots:
    void initTestCase() {
        qputenv("XDG_DATA_HOME", m_data.path().toLocal8Bit());
        m_database = HistoryLocation::defaultDatabasePath();
        QVERIFY(m_database.startsWith(m_data.path()));
        QVERIFY(cli({}).err.contains(u"no alarm has been recorded yet"));
        HistoryDatabase db(m_database);
        QVERIFY(db.open(HistoryDatabase::Purpose::Recording));
        EventStore store(db.connection());
        const QList<std::pair<QDate, QList<int>>> events{
            {QDate(2026, 5, 1), {1}}, {QDate(2026, 5, 2), {3, 0}}, {QDate(2026, 5, 3), {1, 3}}};
        for (const auto& [day, inputs] : events) {
            AlarmEvent event;
            event.started = QDateTime(day, QTime(23, 30)).toUTC();
            event.ended = event.started.addSecs(2);
            event.inputs = inputs;
            QVERIFY(store.insert(event));
        }
    }

    void listsAndExportsAsTheWindowDoes_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("starts"); // the days listed, newest first
        QTest::newRow("all") << QStringList{}
                             << QStringList{"2026-05-03", "2026-05-02", "2026-05-01"};
        QTest::newRow("since") << QStringList{"--since", "2026-05-02"}
                               << QStringList{"2026-05-03", "2026-05-02"};
        QTest::newRow("input") << QStringList{"--input", "1"}
                               << QStringList{"2026-05-03", "2026-05-01"};
        QTest::newRow("both") << QStringList{"--input", "3", "--since", "2026-05-03"}
                              << QStringList{"2026-05-03"};
    }
    void listsAndExportsAsTheWindowDoes() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, starts);
        const Run table = cli(arguments);
        QCOMPARE(table.code, 0);
        const QStringList lines = table.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + starts.size());
        QVERIFY(lines[0].startsWith(EventColumns::headers()[0]));
        for (int i = 0; i < starts.size(); ++i)
            QVERIFY2(lines[i + 1].startsWith(starts[i] + QStringLiteral(" 23:30:00")),
                     qPrintable(lines[i + 1]));

        const Run csv = cli(arguments + QStringList{QStringLiteral("--csv")});
        QCOMPARE(csv.code, 0);
        HistoryDatabase db(m_database);
        QVERIFY(db.open(HistoryDatabase::Purpose::Reading));
        EventQuery query(db.connection());
        HistoryFilter filter;
        if (const int at = arguments.indexOf(QStringLiteral("--since")); at >= 0)
            filter.since = QDate::fromString(arguments[at + 1], Qt::ISODate);
        if (const int at = arguments.indexOf(QStringLiteral("--input")); at >= 0)
            filter.input = arguments[at + 1].toInt();
        QBuffer expected;
        expected.open(QIODevice::WriteOnly);
        QString error;
        QVERIFY(EventCsv::write(expected, query, filter, &error));
        QCOMPARE(csv.out, QString::fromUtf8(expected.data()));
    }

    void mistakesAreUsageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("input 5") << QStringList{"--input", "5"};
        QTest::newRow("input word") << QStringList{"--input", "two"};
        QTest::newRow("bad day") << QStringList{"--since", "2026-13-01"};
        QTest::newRow("stray") << QStringList{"extra"};
        QTest::newRow("unknown") << QStringList{"--until", "2026-01-01"};
    }
    void mistakesAreUsageErrors() {
        QFETCH(QStringList, arguments);
        const Run run = cli(arguments);
        QCOMPARE(run.code, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY(!run.err.isEmpty());
    }

    void unreadableFileIsAFileErrorAndStaysWhereItIs() {
        QTemporaryDir data;
        const QString folder = data.filePath(QStringLiteral("orvane-controller"));
        QVERIFY(QDir().mkpath(folder));
        QFile garbage(folder + QStringLiteral("/alarm-history.sqlite"));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(4096, 'x'));
        garbage.close();
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ORVANE_CLI), {QStringLiteral("history")});
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 5);
        QVERIFY(process.readAllStandardError().contains("damaged"));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"alarm-history.sqlite"});
    }
};

QTEST_GUILESS_MAIN(TestHistoryCli)
#include "tst_historycli.moc"
