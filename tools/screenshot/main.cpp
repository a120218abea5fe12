// orvane-screenshot [--grown GROWN.png] MAIN.png [HISTORY.png]: renders the main window as the
// operator sees it after pressing Done on COM 1 with the simulated board attached, with
// --grown the same window made larger by the operator, and, when a second file is named, the
// alarm history window over two weeks of sample events. Runs headless; QT_SCALE_FACTOR
// renders a high-DPI desktop.

#include "SessionBench.h"
#include "history/AlarmHistory.h"
#include "history/EventStore.h"
#include "history/HistoryDatabase.h"
#include "historyview/HistoryWindow.h"
#include "mainwindow/MainWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPixmap>
#include <QRandomGenerator>
#include <QSettings>
#include <QSize>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr QSize kGrownBy(280, 270);

bool save(QWidget& widget, const QString& output) {
    widget.show();
    QCoreApplication::processEvents();
    if (!widget.grab().save(output)) {
        std::fprintf(stderr, "orvane-screenshot: cannot write %s\n", qPrintable(output));
        return false;
    }
    std::printf("%s\n", qPrintable(output));
    return true;
}

// Two weeks of a garden: input 1 (the gate) in the evenings, input 3 (the drive) at night,
// now and then input 2 with it, a test alarm on the first day, and an alarm in progress.
void fillSampleHistory(const QString& path) {
    HistoryDatabase db(path);
    if (!db.open(HistoryDatabase::Purpose::Recording))
        return;
    EventStore store(db.connection());
    QSqlQuery(db.connection()).exec(QStringLiteral("BEGIN"));
    QRandomGenerator random(19);
    const QDate today = QDate::currentDate();
    for (int day = 13; day >= 0; --day) {
        const int alarms = 2 + int(random.bounded(6));
        for (int i = 0; i < alarms; ++i) {
            AlarmEvent event;
            const bool night = random.bounded(3) == 0;
            event.inputs = {night ? 3 : 1};
            if (night && random.bounded(3) == 0)
                event.inputs.append(2);
            const QTime time = night ? QTime(1 + int(random.bounded(4)), int(random.bounded(60)))
                                     : QTime(17 + int(random.bounded(5)), int(random.bounded(60)));
            event.started = QDateTime(today.addDays(-day), time).toUTC();
            if (event.started > QDateTime::currentDateTimeUtc())
                continue;
            event.ended = event.started.addMSecs(1500 + random.bounded(30000));
            event.node = 8 + event.inputs[0];
            event.relay1 = event.inputs[0] == 1;
            event.relay2 = event.inputs[0] == 3;
            event.test = day == 13 && i == 0;
            store.insert(event);
        }
    }
    AlarmEvent current;
    current.started = QDateTime::currentDateTimeUtc().addSecs(-4);
    current.inputs = {4};
    current.node = 12;
    current.relay1 = true;
    current.relay2 = true;
    store.insert(current);
    QSqlQuery(db.connection()).exec(QStringLiteral("COMMIT"));
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    QString grownOutput;
    if (args.size() >= 2 && args[0] == QStringLiteral("--grown")) {
        grownOutput = QFileInfo(args[1]).absoluteFilePath();
        args = args.mid(2);
    }
    if (args.size() != 1 && args.size() != 2) {
        std::fprintf(stderr,
                     "usage: orvane-screenshot [--grown GROWN.png] MAIN.png [HISTORY.png]\n");
        return 2;
    }
    // Resolved before the bench moves into a working directory of its own.
    const QString output = QFileInfo(args[0]).absoluteFilePath();
    const QString historyOutput =
        args.size() == 2 ? QFileInfo(args[1]).absoluteFilePath() : QString();
    SessionBench bench;
    bench.done(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MainWindow* window = bench.session.mainWindow();
    if (window == nullptr) {
        std::fprintf(stderr, "orvane-screenshot: the main window did not open\n");
        return 1;
    }
    if (!save(*window, output))
        return 1;
    if (!grownOutput.isEmpty()) {
        // As a desk monitor would hold it: the map about 1.7 times its first size.
        window->resize(window->size() + kGrownBy);
        if (!save(*window, grownOutput))
            return 1;
    }
    if (historyOutput.isEmpty())
        return 0;

    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("alarm-history.sqlite"));
    fillSampleHistory(database);
    QSettings settings(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    AlarmHistory history(database, settings);
    history.waitUntilWritten();
    HistoryWindow historyWindow(history, bench.dialogs);
    return save(historyWindow, historyOutput) ? 0 : 1;
}
