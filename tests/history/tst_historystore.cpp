// The history file: events recorded from the display's life, committed at start; migration,
// damaged, read-only and locked files; filtering, paging, per-day counts, retention, columns.

#include "history/EventColumns.h"
#include "history/EventQuery.h"
#include "history/EventRecorder.h"
#include "history/EventStore.h"
#include "history/HistoryDatabase.h"
#include "history/HistorySchema.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

namespace {

// Drives EventRecorder with alarm reports, relay states and display ends at made-up times, then
// reads the file back through separate connections to see what was really stored. The tests of
// migration, layouts and locks open the same file with HistoryDatabase, to prepare it or to act as
// a second program. Those of queries skip the recorder and fill the file through EventStore.
// Signals are watched with spies that are connected before the call expected to emit them. The
// tests mostly share one folder and keep apart by using different file names.
const QDateTime kT0(QDate(2024, 3, 5), QTime(22, 10, 0), Qt::UTC);

// The recorder is told the time by its caller, so no test has to sleep between events. Fractions
// count to the millisecond, at(1.5) being 22:10:01.500, and negative values lie before kT0.
QDateTime at(double seconds) {
    return kT0.addMSecs(qint64(seconds * 1000));
}

// Everything in the file, newest first, through a connection of its own.
QList<AlarmEvent> readAll(const QString& path, const HistoryFilter& filter = {}) {
    HistoryDatabase db(path);
    // A file that cannot be read looks like an empty one here, so callers compare with a count
    // above zero.
    if (!db.open(HistoryDatabase::Purpose::Reading))
        return {};
    QList<AlarmEvent> events;
    // Returning true from the callback asks for the next event.
    EventQuery(db.connection()).forEach(filter, [&](const AlarmEvent& e) {
        events.append(e);
        return true;
    });
    return events;
}

} // namespace

class TestHistoryStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Each test passes a name of its own, so it does not meet the events of another.
    QString path(const QString& name = QStringLiteral("history.sqlite")) const {
        return m_dir.filePath(name);
    }

private slots:
    void displayLifeBecomesEvents() {
        const QString file = path(QStringLiteral("life.sqlite"));
        EventRecorder recorder(file);
        recorder.open(365, at(0));
        QVERIFY(recorder.isRecording());
        recorder.displayEnded(at(0.5)); // the start-up quiet poll: no event open
        // Opens an event at 1 s. The repeat of input 2 at 1.5 s adds nothing and input 3 at 2 s
        // joins the list, so one event with inputs 2 and 3 comes out, ended at 4 s.
        recorder.alarmReported(at(1), 2);
        recorder.relaysApplied(false, true);
        recorder.alarmReported(at(1.5), 2);
        recorder.alarmReported(at(2), 3);
        // Replaces the earlier relay state instead of adding to it: relay 1 ends up on and relay 2
        // off.
        recorder.relaysApplied(true, false);
        recorder.displayEnded(at(4));
        recorder.testAlarmRaised(at(10), 1);
        // A real report ends the test event at 11 s and opens an event of its own, so a test never
        // hides an alarm. That one ends at 12.5 s and lasts 1500 ms.
        recorder.alarmReported(at(11), AlarmEvent::kUnusableInput); // a report during the test
        recorder.displayEnded(at(12.5));

        const QList<AlarmEvent> events = readAll(file);
        // Newest first: index 0 is the report with the unusable input, 1 the test alarm and 2 the
        // first real alarm.
        QCOMPARE(events.size(), 3);
        const AlarmEvent& real = events[2];
        QCOMPARE(real.started, at(1));
        QCOMPARE(real.ended, at(4));
        QCOMPARE(real.inputs, QList<int>({2, 3}));
        QCOMPARE(real.node, 10);
        QCOMPARE(real.relay1, true);
        QCOMPARE(real.relay2, false);
        QVERIFY(!real.test);
        const AlarmEvent& test = events[1];
        QVERIFY(test.test);
        QCOMPARE(test.inputs, QList<int>({1}));
        QCOMPARE(test.ended, at(11));
        const AlarmEvent& unusable = events[0];
        QVERIFY(!unusable.test);
        QCOMPARE(unusable.inputs, QList<int>({AlarmEvent::kUnusableInput}));
        // With an unusable input there is no node to record, so the field stays empty; the list
        // shows "?" for the input.
        QCOMPARE(unusable.node, std::nullopt);
        QCOMPARE(unusable.durationMs(), 1500);
        QCOMPARE(EventColumns::cells(unusable)[EventColumns::Inputs], QStringLiteral("?"));
    }

    void eventIsOnDiskBeforeItEnds() {
        const QString file = path(QStringLiteral("open.sqlite"));
        EventRecorder recorder(file);
        recorder.open(365, at(0));
        recorder.alarmReported(at(1), 4);
        // Read while the recorder is still open and the event still running, so only what was
        // committed at the start can be seen.
        const QList<AlarmEvent> events = readAll(file);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].started, at(1));
        QCOMPARE(events[0].ended, std::nullopt);
        QCOMPARE(EventColumns::cells(events[0])[EventColumns::End],
                 QStringLiteral("no end recorded"));
        // The write-ahead log is what lets another connection read while the recorder has the file
        // open. SQLite removes it when the last connection closes, and the recorder's is still
        // there.
        QVERIFY(QFile::exists(file + QStringLiteral("-wal")));
    }

    void olderLayoutIsMigratedWithItsEvents() {
        const QString file = path(QStringLiteral("v1.sqlite"));
        {
            HistoryDatabase db(file);
            QVERIFY(db.open(HistoryDatabase::Purpose::Recording));
            QSqlQuery q(db.connection());
            // Take the file back to layout 1, as an earlier release left it.
            QVERIFY(q.exec(QStringLiteral("DROP TABLE events")));
            // Version 0 makes migrate() build the dropped table again; what layout 1 did not have
            // is then taken out by hand and the number set to 1.
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version = 0")));
            QSqlError error;
            QVERIFY(HistorySchema::migrate(db.connection(), 0, &error));
            QVERIFY(q.exec(QStringLiteral("DROP INDEX events_by_start")));
            QVERIFY(q.exec(QStringLiteral("ALTER TABLE events DROP COLUMN input_mask")));
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version = 1")));
            // One event with an end and an unusable input, and one without an end, so both forms
            // go through the migration.
            QVERIFY(q.exec(QStringLiteral("INSERT INTO events (started_at, ended_at, inputs)"
                                          " VALUES (1000, 3000, '3,?'), (5000, NULL, '1')")));
        }
        EventRecorder recorder(file);
        // Retention of 100000 days, about 273 years, keeps these rows, whose start times are very
        // small numbers; a usual retention could remove them as too old.
        recorder.open(100000, at(0));
        QVERIFY(recorder.isRecording());
        HistoryFilter onlyThree;
        onlyThree.input = 3;
        // Finding the event by its input shows that migrated rows can be filtered, also when the
        // list holds a "?" beside the number.
        const QList<AlarmEvent> three = readAll(file, onlyThree);
        QCOMPARE(three.size(), 1);
        QCOMPARE(three[0].inputs, QList<int>({3, AlarmEvent::kUnusableInput}));
        QCOMPARE(readAll(file).size(), 2);
    }

    // What reading a file of another layout says: only an older layout is updated by a start.
    void readingAFileOfAnotherLayoutSaysWhatToDo_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("said");
        QTest::newRow("never written whole") << 0 << "never written whole";
        QTest::newRow("older") << 1 << "once to update it";
        QTest::newRow("newer") << 99 << "written by a newer version";
    }

    void readingAFileOfAnotherLayoutSaysWhatToDo() {
        QFETCH(int, layout);
        QFETCH(QString, said);
        const QString file = path(QStringLiteral("layout%1.sqlite").arg(layout));
        {
            HistoryDatabase db(file);
            QVERIFY(db.open(HistoryDatabase::Purpose::Recording));
            // Only the number is changed and the tables stay current, so the refusal below rests
            // on the number alone. The block closes this connection before the file is opened for
            // reading.
            QVERIFY(QSqlQuery(db.connection())
                        .exec(QStringLiteral("PRAGMA user_version = %1").arg(layout)));
        }
        HistoryDatabase reading(file);
        // Opening for reading does not migrate: it refuses all three layouts and leaves the
        // explanation in failure().
        QVERIFY(!reading.open(HistoryDatabase::Purpose::Reading));
        QVERIFY2(reading.failure().contains(said), qPrintable(reading.failure()));
        QCOMPARE(reading.failure().contains(u"update it"), layout == 1);
    }

    void newerLayoutIsLeftAlone() {
        const QString file = path(QStringLiteral("v99.sqlite"));
        {
            HistoryDatabase db(file);
            QVERIFY(db.open(HistoryDatabase::Purpose::Recording));
            QVERIFY(QSqlQuery(db.connection()).exec(QStringLiteral("PRAGMA user_version = 99")));
        }
        EventRecorder recorder(file);
        QSignalSpy stopped(&recorder, &EventRecorder::recordingStopped);
        recorder.open(365, at(0));
        // A newer layout stops recording, and the file is not treated as damaged: it stays under
        // its name with no copy moved aside.
        QCOMPARE(stopped.size(), 1);
        QVERIFY(stopped[0][0].toString().contains(u"newer version"));
        QVERIFY(QFile::exists(file));
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("v99.sqlite.damaged*")}).size(), 0);
    }

    // Two programs that open a file at once both read its old layout; the second to take the
    // write lock finds the first one's migration done.
    void migrationAlreadyDoneByAnotherProgramKeepsTheFile() {
        const QString file = path(QStringLiteral("raced.sqlite"));
        EventRecorder first(file);
        first.open(365, at(0));
        first.alarmReported(at(1), 2);
        HistoryDatabase second(file);
        QVERIFY(second.open(HistoryDatabase::Purpose::Recording));
        QSqlError error;
        // The 0 stands for the version read before the other program migrated. migrate() has to
        // look again once it holds the lock; building the tables from 0 would fail or lose the
        // event already recorded.
        QVERIFY2(HistorySchema::migrate(second.connection(), 0, &error), qPrintable(error.text()));
        QCOMPARE(HistorySchema::versionOf(second.connection(), &error), HistorySchema::kVersion);
        QCOMPARE(readAll(file).size(), 1);
        // A file a newer program migrated meanwhile is left alone and refused.
        QSqlQuery(second.connection()).exec(QStringLiteral("PRAGMA user_version = 99"));
        // Again called with the outdated 0, but the file now says 99, so it fails and the number
        // is left as it was.
        QVERIFY(!HistorySchema::migrate(second.connection(), 0, &error));
        QCOMPARE(HistorySchema::versionOf(second.connection(), &error), 99);
    }

    void damagedFileIsMovedAsideAndANewOneStarted_data() {
        // Both contents are 8192 bytes long, the second as 16 + 8176. The length 16 is passed
        // because the header ends in a zero byte, at which the constructor would otherwise stop.
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("garbage") << QByteArray(8192, '\x5a');
        // A real header over pages that make no sense.
        QTest::newRow("bad pages")
            << QByteArray("SQLite format 3\0", 16) + QByteArray(8176, '\x01');
    }
    void damagedFileIsMovedAsideAndANewOneStarted() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("h.sqlite"));
        QFile garbage(file);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(content);
        garbage.close();

        EventRecorder recorder(file);
        QSignalSpy moved(&recorder, &EventRecorder::damagedFileMovedAside);
        QSignalSpy stopped(&recorder, &EventRecorder::recordingStopped);
        recorder.open(365, at(0));
        // Damage does not stop recording: the signal for the moved file is the only one, and its
        // argument is the path where the old file now lies.
        QCOMPARE(stopped.size(), 0);
        QCOMPARE(moved.size(), 1);
        QFile aside(moved[0][0].toString());
        QVERIFY(aside.open(QIODevice::ReadOnly));
        // The old content is kept byte for byte, so whatever can still be rescued from it is not
        // lost.
        QCOMPARE(aside.readAll(), content);
        recorder.alarmReported(at(1), 1);
        QCOMPARE(readAll(file).size(), 1);
    }

    void unwritableFolderStopsRecordingOnce() {
        // A folder under a regular file can never be made, whoever runs the test.
        QFile blocker(path(QStringLiteral("not-a-folder")));
        // The file must exist before the recorder tries to make a folder below it.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        EventRecorder recorder(blocker.fileName() + QStringLiteral("/orvane/h.sqlite"));
        QSignalSpy stopped(&recorder, &EventRecorder::recordingStopped);
        recorder.open(365, at(0));
        // Calls after the failed open do nothing and do not repeat the signal, so the user would
        // be told once, not at each alarm.
        recorder.alarmReported(at(1), 2);
        recorder.displayEnded(at(2));
        QVERIFY(!recorder.isRecording());
        QCOMPARE(stopped.size(), 1);
        QVERIFY(stopped[0][0].toString().contains(u"cannot be created"));
    }

    // Another program holds the file's exclusive lock past SQLite's wait: the events wait and are
    // written once it lets go; recording goes on for the rest of the run.
    void fileLockedByAnotherWriterHoldsEventsBackUntilItIsFree() {
        const QString file = path(QStringLiteral("locked.sqlite"));
        EventRecorder recorder(file);
        recorder.open(365, at(0));
        HistoryDatabase other(file);
        // Opened before the lock is taken, because this connection plays the other program and
        // later reads the result.
        QVERIFY(other.open(HistoryDatabase::Purpose::Recording));
        QSqlQuery hold(other.connection());
        // Keeps the recorder from writing until the ROLLBACK. Each attempt may wait for SQLite's
        // time-out, so this test takes real time.
        QVERIFY(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        QSignalSpy stopped(&recorder, &EventRecorder::recordingStopped);
        QSignalSpy heldUp(&recorder, &EventRecorder::recordingHeldUp);
        recorder.alarmReported(at(1), 2);
        recorder.alarmReported(at(2), 3);
        recorder.displayEnded(at(3));
        // Three calls fall within the lock, but the hold-up is reported once.
        QCOMPARE(heldUp.size(), 1);
        QVERIFY(heldUp[0][0].toString().contains(u"locked"));
        QVERIFY(hold.exec(QStringLiteral("ROLLBACK")));

        // The next alarm after the lock is gone brings the held events into the file along with
        // its own.
        recorder.alarmReported(at(10), 1);
        recorder.displayEnded(at(11));
        QVERIFY(stopped.isEmpty());
        QVERIFY(recorder.isRecording());
        QList<AlarmEvent> events;
        EventQuery(other.connection()).forEach({}, [&events](const AlarmEvent& event) {
            events.append(event);
            return true;
        });
        QCOMPARE(events.size(), 2);
        // The held event is complete, with both inputs and its end at 3 s, although none of it
        // could be written while it happened.
        QCOMPARE(events[1].inputs, (QList<int>{2, 3}));
        QCOMPARE(events[1].ended, std::optional<QDateTime>(at(3).toUTC()));
        QCOMPARE(events[0].inputs, QList<int>{1});
    }

    void filtersPagesAndCountsPerDay() {
        const QString file = path(QStringLiteral("query.sqlite"));
        HistoryDatabase db(file);
        QVERIFY(db.open(HistoryDatabase::Purpose::Recording));
        EventStore store(db.connection());
        // Noon local time on five days, two events a day: input 1 alone, and inputs 2 and 3.
        for (int day = 1; day <= 5; ++day) {
            const QDateTime noon(QDate(2024, 6, day), QTime(12, 0));
            for (const QList<int>& inputs : {QList<int>{1}, QList<int>{2, 3}}) {
                AlarmEvent e;
                // The number of inputs serves as an offset in seconds, 12:00:01 for input 1 and
                // 12:00:02 for inputs 2 and 3, so no two events start at the same time.
                e.started = noon.addSecs(inputs.size()).toUTC();
                e.inputs = inputs;
                QVERIFY(store.insert(e));
            }
        }
        EventQuery query(db.connection());
        HistoryFilter filter;
        filter.since = QDate(2024, 6, 2);
        // Both limits are included: June 2, 3 and 4 each have one event with input 3, which makes
        // three.
        filter.until = QDate(2024, 6, 4);
        filter.input = 3;
        QList<AlarmEvent> seen;
        const AlarmEvent* after = nullptr;
        QList<AlarmEvent> page;
        // With pages of two, the first holds June 4 and 3, the second June 2, and the third is
        // empty and ends the loop. A null `after` starts at the newest event.
        while (!(page = query.page(filter, after, 2)).isEmpty()) {
            seen += page;
            // Points into `seen`, so it is set again after each append, which may move the list's
            // elements.
            after = &seen.last();
        }
        QCOMPARE(seen.size(), 3);
        QCOMPARE(seen.first().started.toLocalTime().date(), QDate(2024, 6, 4));
        QCOMPARE(seen.last().started.toLocalTime().date(), QDate(2024, 6, 2));

        const auto counts = query.countsPerDay({}, QDate(2024, 6, 4), QDate(2024, 6, 30));
        // Days without events get no entry, so the range up to June 30 yields two keys.
        QCOMPARE(counts.keys(), QList<QDate>({QDate(2024, 6, 4), QDate(2024, 6, 5)}));
        // One count for each of the inputs 1 to 4. The event with inputs 2 and 3 counts under
        // both, so two events give three.
        QCOMPARE(counts[QDate(2024, 6, 5)], (EventQuery::PerInput{1, 1, 1, 0}));
    }

    void retentionRemovesOnlyOlderEvents() {
        const QString file = path(QStringLiteral("retention.sqlite"));
        EventRecorder recorder(file);
        recorder.open(365, at(0));
        recorder.alarmReported(at(-40 * 86400), 1);
        recorder.displayEnded(at(-40 * 86400 + 1));
        recorder.alarmReported(at(-10 * 86400), 2);
        recorder.displayEnded(at(-10 * 86400 + 1));
        // The limit lies 30 days before at(0): the event from 40 days before is removed and the
        // one from 10 days before stays.
        recorder.removeOlderThan(30, at(0));
        const QList<AlarmEvent> left = readAll(file);
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0].inputs, QList<int>({2}));
    }

    void csvQuotesWhatNeedsIt() {
        // A cell with a comma or a quote is put in quotes and its own quotes are doubled; the
        // plain "a" stays bare.
        QCOMPARE(EventColumns::csvLine({QStringLiteral("a"), QStringLiteral("1 on, 2 off"),
                                        QStringLiteral("say \"hi\"")}),
                 QStringLiteral("a,\"1 on, 2 off\",\"say \"\"hi\"\"\""));
    }
};

// The SQLite driver needs an application object but no display, so a QCoreApplication will do.
QTEST_GUILESS_MAIN(TestHistoryStore)
#include "tst_historystore.moc"
