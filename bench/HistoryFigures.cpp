#include "HistoryFigures.h"

#include "ChildRun.h"
#include "WindowBench.h"
#include "history/AlarmHistory.h"
#include "history/EventStore.h"
#include "history/HistoryDatabase.h"
#include "historyview/EventListModel.h"
#include "historyview/HistoryWindow.h"
#include "mainwindow/PirGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int kTicksPerBlock = 2000;
constexpr int kTicksPerCycle = 40;
constexpr int kBlocks = 31;
constexpr int kEvents = 100000;

void figure(const char* what, double value, const char* unit, const char* target) {
    std::printf("%-46s %10.4f %-3s target %s\n", what, value, unit, target);
    std::fflush(stdout);
}

// The window thread's own processor time: what the poll costs, without the time other
// processes (or the recording thread) hold the processor.
qint64 threadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Mean processor time of one alarm poll tick and of the hand-over it queues, in microseconds. An
// alarm every 20 s that lasts 10 s (a report at every poll, a second input from the fifth on), else
// quiet polls: a night with a busy PIR.
//
// The ticks follow each other at once here, where the program polls every 500 ms, well after
// the recording thread has written what a poll handed over. So each tick ends, untimed, with a
// round trip to that thread that returns once it has written (in the blocks without the history
// too, where it has nothing to write): its work never runs during the next tick's.
double meanTickMicroseconds(WindowBench& bench, AlarmHistory& history) {
    qint64 spent = 0;
    for (int tick = 0; tick < kTicksPerBlock; ++tick) {
        const int phase = tick % kTicksPerCycle;
        bench.port.injectReceived(phase >= kTicksPerCycle / 2 ? "" : phase < 4 ? "A1" : "A2");
        const qint64 start = threadCpuNanoseconds();
        bench.poll.poll();
        // The history's hand-over to its thread, queued by the tick.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        spent += threadCpuNanoseconds() - start;
        QCoreApplication::processEvents(); // repaints: the window's, not the poll's
        bench.port.readAll();              // the relay commands' replies: not the poll's work
        history.waitUntilWritten();
    }
    return spent / 1e3 / kTicksPerBlock;
}

// A folder in memory where the system has one. The kernel charges the handling of a disk's
// interrupts to whichever thread it interrupts: with the history on disk, the completions of the
// recording thread's writes would be counted as the window thread's time whenever they land
// during a tick, as they do when ticks follow each other at once.
QString memoryBackedFolder() {
    const QString shm = QStringLiteral("/dev/shm");
    return QFileInfo(shm).isDir() && QFileInfo(shm).isWritable()
               ? shm + QStringLiteral("/orvane-bench-XXXXXX")
               : QString();
}

void pollTimePerTick() {
    const QString memory = memoryBackedFolder();
    QTemporaryDir dir = memory.isEmpty() ? QTemporaryDir() : QTemporaryDir(memory);
    QSettings settings(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    WindowBench bench;
    AlarmHistory history(dir.filePath(QStringLiteral("alarm-history.sqlite")), settings);
    bench.parts.fmePIRs().responseBox(1)->setChecked(true);
    // One window; its alarm poll tells the history nothing in the blocks without it (the session
    // connects the same four signals). Blocks alternate, so that whatever else the machine does
    // falls on both alike.
    AlarmPoll& poll = bench.poll;
    std::vector<double> plain;
    std::vector<double> recorded;
    for (int block = 0; block < kBlocks; ++block) {
        plain.push_back(meanTickMicroseconds(bench, history));
        const std::array connections{
            QObject::connect(&poll, &AlarmPoll::alarmReported, &history,
                             &AlarmHistory::alarmReported),
            QObject::connect(&poll, &AlarmPoll::relaysApplied, &history,
                             &AlarmHistory::relaysApplied),
            QObject::connect(&poll, &AlarmPoll::testAlarmRaised, &history,
                             &AlarmHistory::testAlarmRaised),
            QObject::connect(&poll, &AlarmPoll::displayEnded, &history,
                             &AlarmHistory::displayEnded),
        };
        recorded.push_back(meanTickMicroseconds(bench, history));
        for (const QMetaObject::Connection& connection : connections)
            QObject::disconnect(connection);
    }
    history.waitUntilWritten();
    const double a = median(plain);
    const double b = median(recorded);
    figure("6a poll time per tick, no history", a, "us", "-");
    figure("6b poll time per tick, recording history", b, "us", "-");
    figure("6c   with / without", b / a, "", "<= 1.05");
}

void fillHistory(const QString& path, int events = kEvents) {
    HistoryDatabase db(path);
    db.open(HistoryDatabase::Purpose::Recording);
    EventStore store(db.connection());
    QSqlQuery(db.connection()).exec(QStringLiteral("BEGIN"));
    QDateTime at = QDateTime::currentDateTimeUtc().addDays(-360);
    auto* random = QRandomGenerator::global();
    // About a year of events, however many.
    const int spacing = 600 * kEvents / events;
    for (int i = 0; i < events; ++i) {
        AlarmEvent event;
        at = at.addSecs(1 + random->bounded(spacing));
        event.started = at;
        event.ended = at.addMSecs(500 + random->bounded(20000));
        event.inputs = {1 + int(random->bounded(4))};
        event.node = 8 + event.inputs[0];
        event.relay1 = random->bounded(2) == 1;
        event.relay2 = random->bounded(2) == 1;
        store.insert(event);
    }
    QSqlQuery(db.connection()).exec(QStringLiteral("COMMIT"));
}

void windowAtHundredThousand() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alarm-history.sqlite"));
    fillHistory(path);
    QSettings settings(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    AlarmHistory history(path, settings);
    history.waitUntilWritten();
    ScriptedDialogs dialogs;
    std::vector<double> opened;
    std::vector<double> firstRows;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        HistoryWindow window(history, dialogs);
        window.show();
        opened.push_back(timer.nsecsElapsed() / 1e6);
        // Shown: the list and the chart painted with the rows in them.
        window.findChild<QTableView*>()->repaint();
        QCoreApplication::processEvents();
        if (window.model()->rowCount() == 0)
            std::printf("   no rows shown!\n");
        firstRows.push_back(timer.nsecsElapsed() / 1e6);
    }
    figure("6d history window open, 100,000 events (median)", median(opened), "ms", "-");
    figure("6e   its first rows painted (median)", median(firstRows), "ms", "< 200");
}

void cliAtAMillion() {
    constexpr int kManyEvents = 1000000;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("orvane-controller"));
    QDir().mkpath(folder);
    fillHistory(folder + QStringLiteral("/alarm-history.sqlite"), kManyEvents);
    const ChildRun table =
        runChild(QStringLiteral(ORVANE_CLI), {QStringLiteral("history")}, dir.path());
    const ChildRun csv = runChild(QStringLiteral(ORVANE_CLI),
                                  {QStringLiteral("history"), QStringLiteral("--csv")}, dir.path());
    if (!table.ok || !csv.ok)
        std::printf("   orvane-cli history failed!\n");
    figure("6f orvane-cli history, 1,000,000 events: table", table.seconds, "s", "-");
    figure("6g   its peak memory", table.peakMiB, "MiB", "< 50 MiB");
    figure("6h the same as CSV", csv.seconds, "s", "-");
    figure("6i   its peak memory", csv.peakMiB, "MiB", "< 50 MiB");
}

} // namespace

void historyFigures() {
    pollTimePerTick();
    windowAtHundredThousand();
    cliAtAMillion();
}
