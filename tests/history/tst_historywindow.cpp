// The history attached to the main window: alarms recorded from the poll, the window's list,
// filter, chart, CSV export and retention; a damaged or unreachable file never stops alarms.

#include "WindowBench.h"
#include "history/AlarmHistory.h"
#include "history/EventColumns.h"
#include "history/EventListModel.h"
#include "history/HistoryWindow.h"
#include "mainwindow/AlarmLamps.h"
#include "mainwindow/ArrowsPanel.h"
#include "mainwindow/PirGrid.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Bytes still waiting on the port are read and dropped first, so the poll works on the given text
// and not on leftovers of an earlier step. An empty text stands for a poll that finds no alarm
// report, which is how the tests below end an event.
void pollWith(WindowBench& bench, const QByteArray& text) {
    bench.port.readAll();
    bench.port.injectReceived(text);
    bench.poll.poll();
}

// Pending events run before the search, so a notice that is put up through the event loop exists
// by the time it is looked for. The boxes are found by object name among the window's children.
QList<QMessageBox*> notices(MainWindow& window) {
    QCoreApplication::processEvents();
    return window.findChildren<QMessageBox*>(QStringLiteral("historyNotice"));
}

// Fires the menu action directly and then looks the window up by name. The result is null if the
// action made no such child; callers use it unchecked.
HistoryWindow* openHistoryWindow(MainWindow& window) {
    window.findChild<QAction*>(QStringLiteral("mnuVHistory"))->trigger();
    return window.findChild<HistoryWindow*>(QStringLiteral("frmHistory"));
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot once per row of its _data partner. The
// shared folder serves the export test; the damaged-file test makes a fresh folder for each row.
class TestHistoryWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // The row decides how many of the two alarms end up in the list: both once the damaged file is
    // out of the way, none where no file can be made.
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
        // Text that is no SQLite database. The same 4096 bytes are compared further down to show
        // that the damaged file was kept unchanged.
        file.write(QByteArray(4096, '#'));
        file.close();
        if (!garbage) // the data folder would have to be made inside a regular file
            path = dir.filePath(QStringLiteral("alarm-history.sqlite/orvane/h.sqlite"));

        WindowBench bench;
        QSettings settings(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
        AlarmHistory history(path, settings);
        bench.window.attachHistory(history);
        bench.window.pirGrid()->chkPIRResponse(3)->setChecked(true); // PIR 2 switches relay 2
        // Each round is one complete event: A2 starts it and the empty poll ends it. The second
        // round shows that lamp and relay still work after the history has already run into
        // trouble.
        for (int alarm = 0; alarm < 2; ++alarm) {
            pollWith(bench, "A2");
            QCOMPARE(bench.window.alarmLamps()->lblALARM(2)->palette().color(QPalette::WindowText),
                     QColor(255, 0, 0));
            QVERIFY(bench.window.arrows()->chkRelayStatus(2)->isChecked());
            // Forgets what the board has received so far, so the D0 checked below must have been
            // sent after the alarm was over.
            bench.board.clearReceivedLines();
            pollWith(bench, "");
            QVERIFY(!bench.window.arrows()->chkRelayStatus(2)->isChecked());
            QVERIFY(bench.wire().contains("D0"));
        }
        // Writing may lag behind the polls, so the test waits before it counts notices, files and
        // rows.
        history.waitUntilWritten();
        const QList<QMessageBox*> shown = notices(bench.window);
        // Two alarms, yet one notice: the operator is not told again for each event that meets the
        // same trouble.
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0]->text().contains(notice), qPrintable(shown[0]->text()));
        if (garbage) {
            const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("*.damaged-*")});
            QCOMPARE(aside.size(), 1);
            QFile moved(dir.filePath(aside[0]));
            QVERIFY(moved.open(QIODevice::ReadOnly));
            QCOMPARE(moved.readAll(), QByteArray(4096, '#'));
        }
        HistoryWindow* window = openHistoryWindow(bench.window);
        QCOMPARE(window->model()->rowCount(), recorded);
    }

    void windowListsFiltersChartsAndExports() {
        WindowBench bench;
        QSettings settings(m_dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
        AlarmHistory history(m_dir.filePath(QStringLiteral("h.sqlite")), settings);
        bench.window.attachHistory(history);
        // A2 and A3 come without an empty poll between them and so form one event with inputs 2
        // and 3. The empty poll ends it, the next A3 is a second event, and the test alarm is the
        // third.
        pollWith(bench, "A2");
        pollWith(bench, "A3");
        pollWith(bench, "");
        pollWith(bench, "A3");
        pollWith(bench, "");
        bench.poll.raiseTestAlarm(4);
        history.waitUntilWritten();

        HistoryWindow* window = openHistoryWindow(bench.window);
        QVERIFY(window->isVisible());
        EventListModel* model = window->model();
        QCOMPARE(model->rowCount(), 3);
        const auto cell = [model](int row, int column) {
            return model->index(row, column).data().toString();
        };
        QCOMPARE(cell(0, EventColumns::Kind), QStringLiteral("test"));
        // No poll follows the test alarm, so its event is still without an end when the list is
        // read. Rows run newest first: the test alarm is row 0, the event with inputs 2 and 3 is
        // row 2.
        QCOMPARE(cell(0, EventColumns::End), QStringLiteral("no end recorded"));
        QCOMPARE(cell(1, EventColumns::Inputs), QStringLiteral("3"));
        QCOMPARE(cell(2, EventColumns::Inputs), QStringLiteral("2 3"));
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
        // The filter keeps an event if the input is among its inputs, so "3" and "2 3" stay and
        // the test alarm of input 4 drops out.
        QCOMPARE(model->rowCount(), 2);
        auto* chart = window->findChild<QChartView*>(QStringLiteral("chtHistory"));
        const auto* series = qobject_cast<QBarSeries*>(chart->chart()->series().value(0));
        QVERIFY(series);
        // Bar sets count from 0, so input 3 is set 2. An event with two inputs adds one to both
        // sets: the two listed rows give 2 for input 3 and 1 for input 2.
        const QBarSet* three = series->barSets().at(2);
        QCOMPARE(three->at(three->count() - 1), 2.0);  // today
        QCOMPARE(series->barSets().at(1)->sum(), 1.0); // the event with 2 and 3

        const QString csv = m_dir.filePath(QStringLiteral("shown.csv"));
        // The answer has to be queued before the click, because the export asks for its path while
        // the click is being handled.
        bench.dialogs.savePaths.append(csv);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdHistoryExport")),
                          Qt::LeftButton);
        QFile exported(csv);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        const QStringList lines =
            QString::fromUtf8(exported.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // A heading line comes before the rows: 1 + 2 = 3 lines under the filter for input 3. Row
        // n of the list is therefore line n + 1 of the file.
        QCOMPARE(lines.size(), 1 + model->rowCount());
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < EventColumns::Count; ++column)
                cells << cell(row, column);
            QCOMPARE(lines[row + 1], EventColumns::csvLine(cells));
        }

        auto* retention = window->findChild<QSpinBox*>(QStringLiteral("spnHistoryRetention"));
        QCOMPARE(retention->value(), 365);
        retention->setFocus();
        // Selecting the old value makes the typed digits replace 365 instead of being added to it;
        // Return then commits the entry.
        retention->selectAll();
        QTest::keyClicks(retention, QStringLiteral("30"));
        QTest::keyClick(retention, Qt::Key_Return);
        // Reads the key through a separate QSettings on the same file, so the check covers the
        // stored preference and not just the value the history object reports.
        QCOMPARE(QSettings(settings.fileName(), QSettings::IniFormat)
                     .value(QStringLiteral("history/retentionDays"))
                     .toInt(),
                 30);
        QCOMPARE(history.retentionDays(), 30);
    }
};

QTEST_MAIN(TestHistoryWindow)
#include "tst_historywindow.moc"
