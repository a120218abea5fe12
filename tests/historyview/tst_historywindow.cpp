// The history attached to the main window: alarms recorded from the poll, the window's list,
// filter, chart, CSV export and retention; a damaged or unreachable file never stops alarms.

#include "WindowBench.h"
#include "history/AlarmHistory.h"
#include "history/EventColumns.h"
#include "history/HistoryLocation.h"
#include "historyview/EventListModel.h"
#include "historyview/HistoryWindow.h"
#include "mainwindow/AlarmLamps.h"
#include "mainwindow/ArrowsPanel.h"
#include "mainwindow/PirGrid.h"
#include "map/GlyphLabel.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Empties the port before injecting, so that each poll is judged by its own text alone. Calls in a
// row without an empty text between them belong to the same alarm event.
void pollWith(WindowBench& bench, const QByteArray& text) {
    bench.port.readAll();
    bench.port.injectReceived(text);
    bench.poll.poll();
}

// Lets queued events run first, since a notice may be shown from the event loop, then collects the
// boxes by name. Tests compare the size of the list to prove that a notice appeared exactly once.
QList<QMessageBox*> notices(MainWindow& window) {
    QCoreApplication::processEvents();
    return window.findChildren<QMessageBox*>(QStringLiteral("historyNotice"));
}

// Set in a copy of this suite that runs one test as an unprivileged user.
constexpr char kUnprivilegedCopy[] = "ORVANE_TEST_UNPRIVILEGED_COPY";

// Root writes into a folder of mode 0555 all the same: a test about such a folder, run as root,
// runs its current function and data row again in a copy of this suite as user 65534 (nobody),
// and that copy's verdict counts.
bool mustRunUnprivileged() {
    // The variable keeps a copy from starting another copy, even if it should still find itself
    // running as root.
    return geteuid() == 0 && !qEnvironmentVariableIsSet(kUnprivilegedCopy);
}

// The checks in here return from this helper and not from the test that called it, though their
// verdict counts for that test. The caller must therefore return straight after the call.
void runUnprivilegedCopy() {
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        QSKIP("running as root, and setpriv (util-linux) is not there to drop privileges");
    QProcess copy;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1StringView(kUnprivilegedCopy), QStringLiteral("1"));
    QTemporaryDir home; // for whatever the toolkit keeps in a home folder
    // QTemporaryDir makes a folder that its owner alone may enter, here root. Mode 0777 lets user
    // 65534 use it as home. The object must live until the copy has ended, because its destructor
    // removes the folder.
    QVERIFY(home.isValid() && ::chmod(qPrintable(home.path()), 0777) == 0);
    env.insert(QStringLiteral("HOME"), home.path());
    copy.setProcessEnvironment(env);
    // The folder this suite was started in may be closed to the other user, so the copy starts in
    // the temp folder.
    copy.setWorkingDirectory(QDir::tempPath());
    // Error output joins the normal output, so a complaint from setpriv also reaches the messages
    // below.
    copy.setProcessChannelMode(QProcess::MergedChannels);
    // setpriv changes user and group, drops root's extra groups and then runs this same program.
    // The last argument picks a single row in Qt Test's "function:row" form, for example
    // "readOnlyDataFolderNeverStopsTheAlarms:history folder".
    copy.start(setpriv,
               {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(),
                QStringLiteral("%1:%2").arg(QLatin1StringView(QTest::currentTestFunction()),
                                            QLatin1StringView(QTest::currentDataTag()))});
    QVERIFY2(copy.waitForFinished(60000), "the unprivileged copy did not end within a minute");
    const QString output = QString::fromLocal8Bit(copy.readAll());
    // Qt Test prints "Start testing" before its first test. Without it the copy did not get as far
    // as testing, which says nothing about the history, so the test is skipped and not failed.
    if (!output.contains(u"Start testing"))
        QSKIP(qPrintable(QStringLiteral("could not run as an unprivileged user: ") +
                         output.left(300)));
    // A Qt Test program returns the number of failed tests, so 0 means no failure. The exit status
    // is checked first because the exit code means nothing after a crash.
    QVERIFY2(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0,
             qPrintable(QStringLiteral("as user 65534:\n") + output));
}

HistoryWindow* openHistoryWindow(MainWindow& window) {
    // trigger(): after a real menu click the offscreen platform leaves the main window active,
    // and its arrow keys would then take the key presses this suite sends to the history window.
    window.findChild<QAction*>(QStringLiteral("mnuVHistory"))->trigger();
    return window.findChild<HistoryWindow*>(QStringLiteral("frmHistory"));
}

} // namespace

// The tests share one pattern: build a bench, connect a history to its session and window, feed
// alarms, wait for the writes, then read the window as the operator sees it. Apart from the export
// test, which uses the shared folder, they work in folders of their own.
class TestHistoryWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void unusableFileNeverStopsTheAlarms_data() {
        QTest::addColumn<bool>("garbage");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("recorded");
        QTest::newRow("garbage file") << true << "moved aside" << 2;
        QTest::newRow("folder cannot be made") << false << "not being kept" << 0;
    }
    void unusableFileNeverStopsTheAlarms() {
        QFETCH(bool, garbage);
        QFETCH(QString, notice);
        QFETCH(int, recorded);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("alarm-history.sqlite"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, '#'));
        file.close();
        if (!garbage) // the data folder would have to be made inside a regular file
            path = dir.filePath(QStringLiteral("alarm-history.sqlite/orvane/h.sqlite"));

        WindowBench bench;
        QSettings settings(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
        AlarmHistory history(path, settings);
        // Two separate connections: the session hands its alarms to the history, and the window
        // gets the history it lists and whose trouble it reports. Both are made before the first
        // poll, so no alarm is missed.
        bench.session.recordAlarmsIn(history);
        bench.window.attachHistory(history);
        bench.parts.fmePIRs().responseBox(3)->setChecked(true); // PIR 2 switches relay 2
        // Lamp and relay are checked in both rounds, so trouble met while keeping the first event
        // cannot go on to spoil the second alarm unnoticed.
        for (int alarm = 0; alarm < 2; ++alarm) {
            pollWith(bench, "A2");
            QCOMPARE(bench.parts.fmeAlarms().alarmLamp(2)->palette().color(QPalette::WindowText),
                     QColor(255, 0, 0));
            QVERIFY(bench.parts.fmeArrows().relayToggle(2)->isChecked());
            // Clears the board's record while the relay is on; the D0 found below then belongs to
            // this round's switching off.
            bench.board.clearReceivedLines();
            pollWith(bench, "");
            QVERIFY(!bench.parts.fmeArrows().relayToggle(2)->isChecked());
            QVERIFY(bench.wire().contains("D0"));
        }
        history.waitUntilWritten();
        const QList<QMessageBox*> shown = notices(bench.window);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0]->text().contains(notice), qPrintable(shown[0]->text()));
        if (garbage) {
            // The damaged file stays in the same folder under a name containing ".damaged-", and
            // its bytes must be the ones written above.
            const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("*.damaged-*")});
            QCOMPARE(aside.size(), 1);
            QFile moved(dir.filePath(aside[0]));
            QVERIFY(moved.open(QIODevice::ReadOnly));
            QCOMPARE(moved.readAll(), QByteArray(4096, '#'));
        }
        HistoryWindow* window = openHistoryWindow(bench.window);
        QCOMPARE(window->model()->rowCount(), recorded);
    }

    // A data folder the operator's account may not write: the history is not kept, the window
    // says so once and why, and alarms from the board light the lamps and switch the relays.
    void readOnlyDataFolderNeverStopsTheAlarms_data() {
        // The reason depends on where things fail. With the data folder closed, the history folder
        // below it cannot be made; with the history folder closed, it is the database that cannot
        // be used.
        QTest::addColumn<QString>("readOnly");
        QTest::addColumn<QString>("reason");
        QTest::newRow("data folder, history folder still to make") << "data"
                                                                   << "cannot be created";
        QTest::newRow("history folder") << "history"
                                        << "read-only?";
        QTest::newRow("history folder and file, after a first run") << "used"
                                                                    << "read-only?";
    }
    void readOnlyDataFolderNeverStopsTheAlarms() {
        QFETCH(QString, readOnly);
        QFETCH(QString, reason);
        // Comes before any folder is made: as root the modes set below would not hold. The copy
        // runs the whole test, and this process just takes over its verdict.
        if (mustRunUnprivileged()) {
            runUnprivilegedCopy();
            return;
        }
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(data));
        // Must be set before the default path is asked for, because that path is derived from it.
        // The check on the folder below makes sure that the modes are changed inside the temporary
        // folder and not in a real data folder.
        qputenv("XDG_DATA_HOME", data.toLocal8Bit());
        const QString path = HistoryLocation::defaultDatabasePath();
        const QString folder = QFileInfo(path).absolutePath();
        QVERIFY(folder.startsWith(data + u'/'));
        QSettings settings(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
        // The block ends the first bench and history before the folder is closed to writing and
        // before the second history opens the same file.
        if (readOnly == u"used") { // a first run kept one event
            WindowBench first;
            AlarmHistory history(path, settings);
            first.session.recordAlarmsIn(history);
            first.window.attachHistory(history);
            pollWith(first, "A1");
            pollWith(first, "");
            history.waitUntilWritten();
            QVERIFY(history.notices().isEmpty());
            // Mode 0444 leaves the file readable but not writable, so in this row both the file
            // and its folder refuse changes.
            QCOMPARE(::chmod(qPrintable(path), 0444), 0);
        } else if (readOnly == u"history") {
            QVERIFY(QDir().mkpath(folder));
        }
        // In the first row the history folder does not exist yet, so its parent is the one to
        // close.
        const QString closed = readOnly == u"data" ? data : folder;
        QCOMPARE(::chmod(qPrintable(closed), 0555), 0);
        // A failed check returns early, so the mode is put back by a guard. It is declared after
        // the temporary folder and therefore runs before that folder is removed, which needs write
        // access again.
        const auto reopen = qScopeGuard([&] { ::chmod(qPrintable(closed), 0755); });
        // Makes sure that the mode really takes effect for this user and file system; otherwise
        // the history would work and the checks below would fail for an unrelated reason.
        QVERIFY2(!QFileInfo(closed).isWritable(), "a folder of mode 0555 is writable here");

        WindowBench bench;
        AlarmHistory history(path, settings);
        bench.session.recordAlarmsIn(history);
        bench.window.attachHistory(history);
        bench.parts.fmePIRs().responseBox(3)->setChecked(true); // PIR 2 switches relay 2
        for (int alarm = 0; alarm < 2; ++alarm) {
            // Here the alarm comes from the simulated board's own input and not from injected
            // text, so the whole way from input to relay is covered. The clock moves 500 ms before
            // each poll.
            bench.board.setPirInput(2, true, bench.clock.now());
            bench.clock.advance(std::chrono::milliseconds(500));
            bench.poll.poll();
            QCOMPARE(bench.parts.fmeAlarms().alarmLamp(2)->palette().color(QPalette::WindowText),
                     QColor(255, 0, 0));
            QVERIFY(bench.parts.fmeArrows().relayToggle(2)->isChecked());
            bench.board.setPirInput(2, false, bench.clock.now());
            bench.settle();
            bench.clock.advance(std::chrono::milliseconds(500));
            bench.poll.poll();
            // The lamp must also go back to black, so the next round's red is a new change and not
            // one left over.
            QCOMPARE(bench.parts.fmeAlarms().alarmLamp(2)->palette().color(QPalette::WindowText),
                     QColor(0, 0, 0));
            QVERIFY(!bench.parts.fmeArrows().relayToggle(2)->isChecked());
            QVERIFY(bench.wire().contains("D0"));
        }
        history.waitUntilWritten();
        const QList<QMessageBox*> shown = notices(bench.window);
        QCOMPARE(shown.size(), 1);
        // The fixed opening tells the operator what is lost, and the row's reason tells why.
        QVERIFY2(shown[0]->text().startsWith(u"Alarm history is not being kept: ") &&
                     shown[0]->text().contains(reason),
                 qPrintable(shown[0]->text()));
        // No file may appear where none could be kept. The row after a first run is exempt, since
        // that run left its file there.
        QVERIFY(!QFileInfo::exists(path) || readOnly == u"used");
    }

    void windowListsFiltersChartsAndExports() {
        WindowBench bench;
        QSettings settings(m_dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
        AlarmHistory history(m_dir.filePath(QStringLiteral("h.sqlite")), settings);
        bench.session.recordAlarmsIn(history);
        bench.window.attachHistory(history);
        // These five polls give two events: inputs 2 and 3 together, then input 3 alone. The right
        // click below adds a third that gets no ending poll.
        pollWith(bench, "A2");
        pollWith(bench, "A3");
        pollWith(bench, "");
        pollWith(bench, "A3");
        pollWith(bench, "");
        // A test alarm of input 4, raised as the operator does: a right click on its alarm node.
        QTest::mouseClick(bench.parts.fmeNodes().nodeMarker(8 + 4), Qt::RightButton);
        history.waitUntilWritten();

        HistoryWindow* window = openHistoryWindow(bench.window);
        QVERIFY(window->isVisible());
        EventListModel* model = window->model();
        QCOMPARE(model->rowCount(), 3);
        // Reads the text a cell displays. The same helper later builds the lines expected in the
        // export, so list and file are held to the same words.
        const auto cell = [model](int row, int column) {
            return model->index(row, column).data().toString();
        };
        QCOMPARE(cell(0, EventColumns::Kind), QStringLiteral("test"));
        QCOMPARE(cell(0, EventColumns::End), QStringLiteral("no end recorded"));
        QCOMPARE(cell(1, EventColumns::Inputs), QStringLiteral("3"));
        QCOMPARE(cell(2, EventColumns::Inputs), QStringLiteral("2 3"));
        // Alarm nodes are numbered 8 plus the input, as in the click above. The event with inputs
        // 2 and 3 shows 8 + 2 = 10, the node of the input that came first.
        QCOMPARE(cell(2, EventColumns::Node), QStringLiteral("10"));
        QVERIFY(window->findChild<QLabel*>(QStringLiteral("lblHistoryPath"))
                    ->text()
                    .contains(history.databasePath()));

        // Input 3 only: the operator picks it in the list.
        auto* input = window->findChild<QComboBox*>(QStringLiteral("cmbHistoryInput"));
        input->setFocus();
        QTest::keyClick(input, Qt::Key_Down);
        QTest::keyClick(input, Qt::Key_Down);
        QTest::keyClick(input, Qt::Key_Down);
        QCOMPARE(input->currentText(), QStringLiteral("Input 3"));
        // Choosing the input filters the list at once, with no further step: of the three events,
        // the two that include input 3 remain.
        QCOMPARE(model->rowCount(), 2);
        auto* chart = window->findChild<QChartView*>(QStringLiteral("chtHistory"));
        const auto* series = qobject_cast<QBarSeries*>(chart->chart()->series().value(0));
        QVERIFY(series);
        const QBarSet* three = series->barSets().at(2);
        // The last bar of a set is the current day. Both events with input 3 fall on it, hence 2.
        QCOMPARE(three->at(three->count() - 1), 2.0);  // today
        QCOMPARE(series->barSets().at(1)->sum(), 1.0); // the event with 2 and 3

        const QString csv = m_dir.filePath(QStringLiteral("shown.csv"));
        bench.dialogs.savePaths.append(csv);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdHistoryExport")),
                          Qt::LeftButton);
        QFile exported(csv);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        // Lines end in CR LF. The last one does too, so the split leaves an empty piece at the
        // end, which is skipped to keep the count right.
        const QStringList lines =
            QString::fromUtf8(exported.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + model->rowCount());
        // The export follows the filter and the order on screen, so the lines are compared one by
        // one, skipping the heading.
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < EventColumns::Count; ++column)
                cells << cell(row, column);
            QCOMPARE(lines[row + 1], EventColumns::csvLine(cells));
        }

        auto* retention = window->findChild<QSpinBox*>(QStringLiteral("spnHistoryRetention"));
        QCOMPARE(retention->value(), 365);
        retention->setFocus();
        retention->selectAll();
        QTest::keyClicks(retention, QStringLiteral("30"));
        QTest::keyClick(retention, Qt::Key_Return);
        QCOMPARE(QSettings(settings.fileName(), QSettings::IniFormat)
                     .value(QStringLiteral("history/retentionDays"))
                     .toInt(),
                 30);
        QCOMPARE(history.retentionDays(), 30);
    }

    // A shorter age that would remove recorded events asks first: No keeps them and puts the
    // age back, Yes removes them; an age that removes nothing asks nothing.
    void shorterRetentionAsksBeforeRemovingEvents() {
        WindowBench bench;
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
        // The history reads the time through a lambda that refers to this variable, so changing it
        // moves the history's clock. It is declared before the history so that it outlives it.
        QDateTime now = QDateTime::currentDateTimeUtc().addDays(-60);
        AlarmHistory history(dir.filePath(QStringLiteral("h.sqlite")), settings,
                             [&now] { return now; });
        bench.session.recordAlarmsIn(history);
        bench.window.attachHistory(history);
        pollWith(bench, "A1");
        pollWith(bench, "");
        pollWith(bench, "A2");
        pollWith(bench, "");
        // The first two events are now 60 days old, and the third is recorded as of today. With
        // the 365 days set at first, all three stay.
        now = now.addDays(60);
        pollWith(bench, "A3");
        history.waitUntilWritten();
        HistoryWindow* window = openHistoryWindow(bench.window);
        QCOMPARE(window->model()->rowCount(), 3);
        auto* retention = window->findChild<QSpinBox*>(QStringLiteral("spnHistoryRetention"));
        const auto enterDays = [retention](const QString& days) {
            retention->setFocus();
            retention->selectAll();
            QTest::keyClicks(retention, days);
            QTest::keyClick(retention, Qt::Key_Return);
        };

        // The answer is put in place before the entry, because the question is asked while Return
        // is being handled; false stands for No.
        bench.dialogs.yesNoAnswers = {false};
        enterDays(QStringLiteral("30"));
        QCOMPARE(bench.dialogs.yesNoQuestions.size(), 1);
        // The question names how many events would go: two are 60 days old and so past the new
        // limit of 30.
        QVERIFY2(bench.dialogs.yesNoQuestions[0][1].contains(u"2 recorded events"),
                 qPrintable(bench.dialogs.yesNoQuestions[0][1]));
        QCOMPARE(retention->value(), 365);
        QCOMPARE(history.retentionDays(), 365);
        // Waits and reloads before counting, so a removal carried out in spite of the No would
        // show up here.
        history.waitUntilWritten();
        window->refresh();
        QCOMPARE(window->model()->rowCount(), 3);

        // The oldest events are 60 days old and stay within 90, so the number of questions remains
        // 1 and the new age is taken over directly.
        enterDays(QStringLiteral("90")); // removes nothing
        QCOMPARE(bench.dialogs.yesNoQuestions.size(), 1);
        QCOMPARE(history.retentionDays(), 90);

        // The same entry as before, now answered with Yes. It goes from 90 to 30 and again puts
        // the two old events past the limit, so a second question appears.
        bench.dialogs.yesNoAnswers = {true};
        enterDays(QStringLiteral("30"));
        QCOMPARE(bench.dialogs.yesNoQuestions.size(), 2);
        QCOMPARE(history.retentionDays(), 30);
        history.waitUntilWritten();
        window->refresh();
        QCOMPARE(window->model()->rowCount(), 1);
        // The remaining row must be the event of today, the one with input 3.
        QCOMPARE(window->model()->index(0, EventColumns::Inputs).data().toString(),
                 QStringLiteral("3"));
    }

    void exportSuggestsTheCsvSuffix() {
        WindowBench bench;
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
        AlarmHistory history(dir.filePath(QStringLiteral("h.sqlite")), settings);
        bench.session.recordAlarmsIn(history);
        bench.window.attachHistory(history);
        pollWith(bench, "A1");
        history.waitUntilWritten();
        HistoryWindow* window = openHistoryWindow(bench.window);
        // The name is given without a suffix, and the file must still end up as rows.csv.
        bench.dialogs.savePaths.append(dir.filePath(QStringLiteral("rows")));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdHistoryExport")),
                          Qt::LeftButton);
        QCOMPARE(bench.dialogs.defaultSuffixes, QStringList{QStringLiteral("csv")});
        // An export that worked puts up no message.
        QVERIFY(bench.dialogs.messages.isEmpty());
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("rows.csv"))));
    }
};

// Supplies a main() with a QApplication, which the widgets need, and reads the "function:row"
// argument that the unprivileged copy is started with.
QTEST_MAIN(TestHistoryWindow)
#include "tst_historywindow.moc"
