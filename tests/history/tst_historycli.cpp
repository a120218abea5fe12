// orvane-cli history: the events newest first in the window's columns, --csv as the window
// exports them, --since and --input, usage mistakes, a file it cannot read, and an output that
// takes nothing.

#include "FullFilesystem.h"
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
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Starts the command-line program as a child process and compares its exit code, standard output
// and standard error with what the history classes give for the same file. runHistory sets the
// child's data home and output and packs the result into a Run. initTestCase fills one database,
// which the listing and output tests then share, so it has to succeed first. Tests that need
// another state of the history build their own temporary data home. Across the tests, 0 means the
// history was listed, 2 a usage mistake and 5 a file or output that failed.
struct Run {
    // The command's exit code, or a negative value that no test expects: -1 when it did not finish
    // in time or did not start, -2 when it crashed.
    int code;
    // Stays empty when standard output is sent to a file or closed, because then nothing reaches
    // the pipe that QProcess reads.
    QString out;
    QString err;
};

// Where standard output of the command goes.
enum class Output { Captured, DevFull, Closed, FullDisk };

// orvane-cli history with the history kept under `dataHome`.
Run runHistory(const QString& dataHome, const QStringList& arguments,
               Output output = Output::Captured, const QString& outputFile = {}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child finds its history through this variable, so each call can point it at a different
    // folder without touching the user's own.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    process.setProcessEnvironment(environment);
    // The redirection has to be set before start(). For Closed, the modifier runs in the child
    // between fork and exec, so the test program keeps its own standard output.
    if (output == Output::DevFull)
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
    else if (output == Output::FullDisk)
        process.setStandardOutputFile(outputFile);
    else if (output == Output::Closed)
        process.setChildProcessModifier([] { ::close(STDOUT_FILENO); });
    process.start(QStringLiteral(ORVANE_CLI), QStringList{QStringLiteral("history")} + arguments);
    // A FIFO opened for reading would wait here for a writer: the time-out tells.
    if (!process.waitForFinished(10000)) {
        // The second wait collects the killed child, so that the QProcess is not destroyed while
        // its process still runs.
        process.kill();
        process.waitForFinished();
        return {-1, {}, QStringLiteral("did not finish")};
    }
    // exitCode() means something only after a normal exit, so a crash is mapped to -2 and cannot
    // pass for a real code.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

// Lets Output be a column of test data. The macro specialises a Qt template, so it stands outside
// the anonymous namespace and before the first addColumn<Output>.
Q_DECLARE_METATYPE(Output)

class TestHistoryCli : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    // Set in initTestCase from the same data home the child gets; the listing test opens this file
    // to work out the CSV it expects.
    QString m_database;

    Run cli(const QStringList& arguments) { return runHistory(m_data.path(), arguments); }

private slots:
    // Qt Test runs this before the other slots and, if a check here fails, does not run them.
    void initTestCase() {
        // Set in the test's own process as well, so that HistoryLocation gives the path the child
        // will use.
        qputenv("XDG_DATA_HOME", m_data.path().toLocal8Bit());
        m_database = HistoryLocation::defaultDatabasePath();
        // Stops the run before anything is written if the path lies outside the temporary folder,
        // for instance in the user's real history.
        QVERIFY(m_database.startsWith(m_data.path()));
        // Must come before the database is opened for recording: only now does the shared data
        // home have no history file.
        QVERIFY(cli({}).err.contains(u"no alarm has been recorded yet"));
        HistoryDatabase db(m_database);
        QVERIFY(db.open(HistoryDatabase::Purpose::Recording));
        EventStore store(db.connection());
        // Chosen so that each filter leaves a different set: input 1 is in the first and third
        // events, input 3 in the second and third.
        const QList<std::pair<QDate, QList<int>>> events{
            {QDate(2026, 5, 1), {1}}, {QDate(2026, 5, 2), {3, 0}}, {QDate(2026, 5, 3), {1, 3}}};
        for (const auto& [day, inputs] : events) {
            AlarmEvent event;
            // Half past eleven at night, local time, shows whether days are local. At five hours
            // behind UTC this start is 04:30 on the next UTC day, yet it must be listed and
            // filtered under its local day.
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
        // The day given to --since is itself included.
        QTest::newRow("since") << QStringList{"--since", "2026-05-02"}
                               << QStringList{"2026-05-03", "2026-05-02"};
        QTest::newRow("input") << QStringList{"--input", "1"}
                               << QStringList{"2026-05-03", "2026-05-01"};
        // Both filters must hold: input 3 alone would also let 2026-05-02 through.
        QTest::newRow("both") << QStringList{"--input", "3", "--since", "2026-05-03"}
                              << QStringList{"2026-05-03"};
    }
    void listsAndExportsAsTheWindowDoes() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, starts);
        const Run table = cli(arguments);
        QCOMPARE(table.code, 0);
        const QStringList lines = table.out.split(u'\n', Qt::SkipEmptyParts);
        // One line of titles, then one line for each event.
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
        // The same filter built by hand from the arguments, the value being the one after its
        // option. In the "both" row --since is at index 2, so its day is at index 3; an option
        // that is absent leaves its field at the default.
        HistoryFilter filter;
        if (const int at = arguments.indexOf(QStringLiteral("--since")); at >= 0)
            filter.since = QDate::fromString(arguments[at + 1], Qt::ISODate);
        if (const int at = arguments.indexOf(QStringLiteral("--input")); at >= 0)
            filter.input = arguments[at + 1].toInt();
        QBuffer expected;
        expected.open(QIODevice::WriteOnly);
        QString error;
        QVERIFY(EventCsv::write(expected, query, filter, &error));
        // The whole text is compared, so a difference in order, quoting or line ends fails as
        // well.
        QCOMPARE(csv.out, QString::fromUtf8(expected.data()));
    }

    // The table's columns line up: each cell starts where its column's title does, also where a
    // cell (a duration without an end, a long list of inputs) is wider than the title.
    void tableColumnsLineUp() {
        QTemporaryDir data;
        // Listed newest first, the order in which the command prints them, so that events[row]
        // belongs to line row + 1.
        QList<AlarmEvent> events(3);
        events[0].started = QDateTime(QDate(2026, 5, 3), QTime(8, 0)).toUTC();
        events[0].inputs = {1, 2, 3, 4, 0};
        events[0].node = 9;
        events[1].started = QDateTime(QDate(2026, 5, 2), QTime(8, 0)).toUTC();
        events[1].ended = events[1].started.addSecs(2);
        events[1].inputs = {2};
        events[1].relay1 = true;
        events[2].started = QDateTime(QDate(2026, 5, 1), QTime(8, 0)).toUTC();
        events[2].ended = events[2].started.addSecs(86400);
        events[2].inputs = {4};
        events[2].test = true;
        {
            // The inner block closes the database before the command reads it. The path below the
            // data home is written out here and has to match the one the command looks for.
            HistoryDatabase db(
                data.filePath(QStringLiteral("orvane-controller/alarm-history.sqlite")));
            QVERIFY(db.open(HistoryDatabase::Purpose::Recording));
            EventStore store(db.connection());
            for (const AlarmEvent& event : events)
                QVERIFY(store.insert(event));
        }
        const Run table = runHistory(data.path(), {});
        QCOMPARE(table.code, 0);
        const QStringList lines = table.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + events.size());
        const QStringList titles = EventColumns::headers();
        QList<qsizetype> starts;
        for (const QString& title : titles)
            starts << lines[0].indexOf(title);
        // A title that is missing has index -1, which breaks either the rising order or the check
        // that the first column starts at 0.
        QVERIFY(std::is_sorted(starts.begin(), starts.end()) && starts.first() == 0);
        for (int row = 0; row < events.size(); ++row) {
            const QString& line = lines[row + 1];
            // The last cell is not padded, so no line ends in spaces.
            QVERIFY2(!line.endsWith(u' '), qPrintable(line));
            const QStringList cells = EventColumns::cells(events[row]);
            for (int column = 0; column < titles.size(); ++column) {
                QVERIFY2(line.mid(starts[column]).startsWith(cells[column]), qPrintable(line));
                // A cell that ran over its column's width would put something other than a space
                // just before the next one. The first column has no character before it.
                if (column > 0)
                    QCOMPARE(line.at(starts[column] - 1), u' ');
            }
        }
    }

    void mistakesAreUsageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        // A number outside the inputs, then a word that is no number, a month 13, an argument
        // without an option, and an option the command does not know.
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
        // The message goes to standard error alone, so a script that reads the output does not
        // take it for events.
        QVERIFY(run.out.isEmpty());
        QVERIFY(!run.err.isEmpty());
    }

    // Something that is not a file where the history file belongs: the history cannot be read,
    // which is not the same as an empty one.
    void noFileInItsPlaceIsAFileError_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("csv");
        // Each kind is tried as a table and as CSV, which makes eight rows.
        for (const char* kind : {"folder", "fifo", "dangling link", "link to a folder"}) {
            QTest::addRow("%s, table", kind) << QString::fromLatin1(kind) << false;
            QTest::addRow("%s, csv", kind) << QString::fromLatin1(kind) << true;
        }
    }

    void noFileInItsPlaceIsAFileError() {
        QFETCH(QString, kind);
        QFETCH(bool, csv);
        QTemporaryDir data;
        const QString folder = data.filePath(QStringLiteral("orvane-controller"));
        // The folder itself is made properly, so the only thing wrong is what stands in the file's
        // place.
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/alarm-history.sqlite");
        if (kind == u"folder")
            QVERIFY(QDir().mkpath(file));
        else if (kind == u"fifo")
            QCOMPARE(::mkfifo(qPrintable(file), 0600), 0);
        else if (kind == u"dangling link")
            QVERIFY(QFile::link(data.filePath(QStringLiteral("moved.sqlite")), file));
        else
            QVERIFY(QFile::link(data.path(), file));

        const Run run = runHistory(data.path(), csv ? QStringList{"--csv"} : QStringList{});
        // A data home with no history at all gives 0 for --csv, so this code is what tells the two
        // cases apart.
        QCOMPARE(run.code, 5);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains(file), qPrintable(run.err));
    }

    // Standard output that takes nothing: /dev/full, a full disk, or closed. The command must
    // not end as if the table or the CSV had been written.
    void outputThatTakesNothingIsAFileError_data() {
        QTest::addColumn<Output>("output");
        QTest::addColumn<bool>("csv");
        QTest::newRow("/dev/full, table") << Output::DevFull << false;
        QTest::newRow("/dev/full, csv") << Output::DevFull << true;
        QTest::newRow("full disk, table") << Output::FullDisk << false;
        QTest::newRow("full disk, csv") << Output::FullDisk << true;
        QTest::newRow("closed, table") << Output::Closed << false;
        QTest::newRow("closed, csv") << Output::Closed << true;
    }

    void outputThatTakesNothingIsAFileError() {
        QFETCH(Output, output);
        QFETCH(bool, csv);
        FullFilesystem disk;
        QString outputFile;
        if (output == Output::FullDisk) {
            // Mounting may not be possible where the test runs; the reason is then shown and only
            // the full disk rows are skipped.
            if (const QString why = disk.mount(); !why.isEmpty())
                QSKIP(qPrintable(why));
            QVERIFY(disk.fill());
            outputFile = disk.filePath(QStringLiteral("history.txt"));
        }
        // Uses the shared history, which has events, so the command has both titles and rows to
        // write.
        const Run run = runHistory(m_data.path(), csv ? QStringList{"--csv"} : QStringList{},
                                   output, outputFile);
        QCOMPARE(run.code, 5);
        QVERIFY2(run.err.contains(u"standard output"), qPrintable(run.err));
    }

    // With nothing recorded, --csv still writes its header: a full output fails it too.
    void emptyHistoryCsvToAFullOutputIsAFileError() {
        QTemporaryDir data;
        // The normal run comes first to show that the empty history is no error, so the 5 below
        // can only come from the output.
        QCOMPARE(runHistory(data.path(), {"--csv"}).code, 0);
        QCOMPARE(runHistory(data.path(), {"--csv"}, Output::DevFull).code, 5);
    }

    void unreadableFileIsAFileErrorAndStaysWhereItIs() {
        QTemporaryDir data;
        const QString folder = data.filePath(QStringLiteral("orvane-controller"));
        QVERIFY(QDir().mkpath(folder));
        QFile garbage(folder + QStringLiteral("/alarm-history.sqlite"));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // Filled with 'x', the file lacks the header SQLite looks for and is reported as damaged.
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
        // A reader must not rename the file or add one beside it; moving a damaged file aside is
        // left to EventRecorder.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"alarm-history.sqlite"});
    }
};

// Runs with a QCoreApplication, which is enough for QProcess, so no display is needed.
QTEST_GUILESS_MAIN(TestHistoryCli)
#include "tst_historycli.moc"
