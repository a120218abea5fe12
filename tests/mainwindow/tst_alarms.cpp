// The alarm poll and its display: reported alarms, several reports, the end of a display,
// test alarms, unusable reports and the start-up tick of the test-alarm timer.

#include "TimerTick.h"
#include "WindowBench.h"
#include "mainwindow/AlarmDisplay.h"
#include "mainwindow/AlarmLamps.h"
#include "mainwindow/ArrowsPanel.h"
#include "mainwindow/PirGrid.h"
#include "mainwindow/TopBar.h"
#include "map/GlyphLabel.h"
#include "map/MapWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <map>

using namespace std::chrono_literals;

namespace {

QColor lampColour(const WindowParts& parts, int alarm) {
    return parts.fmeAlarms().alarmLamp(alarm)->palette().color(QPalette::WindowText);
}

QColor nodeColour(const WindowParts& parts, int alarm) {
    return parts.fmeNodes().nodeMarker(8 + alarm)->colour();
}

bool relayOn(const WindowParts& parts, int relay) {
    return parts.fmeArrows().relayToggle(relay)->isChecked();
}

const QColor kRed(255, 0, 0);
const QColor kMagenta(255, 0, 255);

struct AlarmTimeline {
    QStringList events; // each poll's display and each write to the board, with its time
    int arrivalsTold = 0;
};

// PIR 2 raised for a little over three poll periods, polls every 500 ms, and, when given, the
// port's ready-read notice at `readAheadAt` into every period and an arrow clicked late in the
// second period of the alarm (an exchange that takes whatever waits). Notes the display after
// every poll and every write to the board, with their virtual times.
AlarmTimeline alarmTimeline(std::optional<std::chrono::milliseconds> readAheadAt,
                            bool arrowClicked) {
    WindowBench bench;
    bench.parts.fmePIRs().responseBox(2)->setChecked(true); // PIR 2 switches relay 1
    bench.parts.fmeTopBar().modeList()->setCurrentIndex(0); // Direct Control: the arrows move
    QSignalSpy arrivals(&bench.poll, &AlarmPoll::alarmArrived);
    AlarmTimeline timeline;
    const Clock::Instant start = bench.clock.now();
    const auto at = [start](Clock::Instant instant) {
        return QString::number(std::chrono::duration<double, std::milli>(instant - start).count());
    };
    for (int period = 0; period < 7; ++period) {
        const Clock::Instant periodStart = start + period * AlarmPoll::kPollInterval;
        // What happens in this period, in the order of its time.
        std::multimap<std::chrono::milliseconds, std::function<void()>> steps;
        if (readAheadAt)
            steps.emplace(*readAheadAt, [&] { bench.session.alarmArrivals().bytesArrived(); });
        if (period == 1 || period == 4) {
            steps.emplace(120ms, [&bench, raised = period == 1] {
                // The board model makes its reports when the line is looked at: what a real
                // board sent before the switch is on the line in both runs.
                bench.port.bytesWaiting();
                bench.board.setPirInput(2, raised, bench.clock.now());
            });
        }
        if (period == 2 && arrowClicked) {
            steps.emplace(400ms, [&bench] {
                QPushButton* up = bench.parts.fmeArrows().directionButton(0);
                QTest::mousePress(up, Qt::LeftButton);
                tick(bench.parts.timer("arrowRepeatTimer")); // the pad's first step goes out
                QTest::mouseRelease(up, Qt::LeftButton);
            });
        }
        for (const auto& [offset, step] : steps) {
            bench.clock.advanceTo(periodStart + offset);
            step();
        }
        bench.clock.advanceTo(periodStart + AlarmPoll::kPollInterval);
        bench.poll.poll();
        QString display = at(bench.clock.now()) + QStringLiteral(" lamps");
        for (int alarm = 1; alarm <= 4; ++alarm)
            display += lampColour(bench.parts, alarm) == kRed ? QStringLiteral(" red")
                                                              : QStringLiteral(" -");
        display += QStringLiteral(" relays %1%2 map %3")
                       .arg(relayOn(bench.parts, 1))
                       .arg(relayOn(bench.parts, 2))
                       .arg(bench.parts.fmeNodes().isEnabled());
        timeline.events << display;
    }
    for (const FakeSerialPort::Write& write : bench.port.writeLog())
        timeline.events << at(write.at) + QStringLiteral(" wrote ") +
                               QString::fromLatin1(write.bytes);
    timeline.arrivalsTold = int(arrivals.size());
    return timeline;
}

// Delivers `text` as if the board had sent it, then runs one poll.
void pollWith(WindowBench& bench, const QByteArray& text) {
    bench.port.readAll();
    bench.board.clearReceivedLines();
    bench.port.injectReceived(text);
    bench.poll.poll();
}

} // namespace

class TestAlarms : public QObject {
    Q_OBJECT

private slots:
    void reportedAlarmShowsItsResponsesAndSendsNothing() {
        WindowBench bench;
        bench.parts.fmePIRs().responseBox(4)->setChecked(true); // PIR 3 switches relay 1
        pollWith(bench, "xxA3yy");
        QCOMPARE(lampColour(bench.parts, 3), kRed);
        QCOMPARE(nodeColour(bench.parts, 3), kMagenta);
        QCOMPARE(lampColour(bench.parts, 1), QColor(Qt::black));
        QVERIFY(relayOn(bench.parts, 1));
        QVERIFY(!relayOn(bench.parts, 2));
        QCOMPARE(bench.parts.fmeArrows().relayToggle(1)->property("relayColour").toString(),
                 QStringLiteral("#00ff00"));
        QVERIFY(!bench.parts.fmeNodes().isEnabled());
        QVERIFY(bench.wire().isEmpty());
    }

    void twoReportsInOneReadLightBothAndTheFirstSetsTheRelays() {
        WindowBench bench;
        bench.parts.fmePIRs().responseBox(0)->setChecked(true); // PIR 1 switches relay 1
        bench.parts.fmePIRs().responseBox(3)->setChecked(true); // PIR 2 switches relay 2
        pollWith(bench, "A1A2");
        QCOMPARE(lampColour(bench.parts, 1), kRed);
        QCOMPARE(lampColour(bench.parts, 2), kRed);
        QCOMPARE(nodeColour(bench.parts, 2), kMagenta);
        QVERIFY(relayOn(bench.parts, 1));
        QVERIFY(!relayOn(bench.parts, 2));
    }

    void everyUpperCaseAIsAReportButOnlyADigitLightsALamp_data() {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<bool>("reported");
        QTest::newRow("A last") << QByteArray("OK\r\nA") << true;
        QTest::newRow("A then letter") << QByteArray("AK") << true;
        QTest::newRow("A then 0") << QByteArray("A0") << true;
        QTest::newRow("A then 5") << QByteArray("A5") << true;
        QTest::newRow("A then 9") << QByteArray("A9") << true;
        QTest::newRow("lower case") << QByteArray("a2") << false;
    }

    void everyUpperCaseAIsAReportButOnlyADigitLightsALamp() {
        QFETCH(QByteArray, received);
        QFETCH(bool, reported);
        WindowBench bench;
        pollWith(bench, received);
        QCOMPARE(bench.state.isAlarmClear(), !reported);
        QCOMPARE(bench.parts.fmeNodes().isEnabled(), !reported);
        for (int alarm = 1; alarm <= 4; ++alarm)
            QCOMPARE(lampColour(bench.parts, alarm), QColor(Qt::black));
        QVERIFY(bench.wire().isEmpty());
    }

    void reportSplitAcrossTwoReadsKeepsTheDisplay() {
        WindowBench bench;
        bench.parts.fmeArrows().relayToggle(2)->setChecked(true); // the operator's setting
        pollWith(bench, "A1");
        pollWith(bench, "OK\r\nA"); // the next report's digit is still on its way
        QVERIFY(!bench.state.isAlarmClear());
        QCOMPARE(lampColour(bench.parts, 1), kRed);
        QVERIFY(!bench.parts.fmeNodes().isEnabled());
        pollWith(bench, "1A1");
        QVERIFY(!bench.state.isAlarmClear());
        QVERIFY(bench.wire().isEmpty()); // no "C"/"D": the relays were never given back
        pollWith(bench, "");
        QVERIFY(bench.state.isAlarmClear());
        QCOMPARE(bench.wire(), QList<QByteArray>{"D1"});
    }

    void secondAlarmKeepsTheRelaysSavedBeforeTheFirst() {
        WindowBench bench;
        bench.parts.fmeArrows().relayToggle(1)->setChecked(true); // the operator's setting
        bench.parts.fmePIRs().responseBox(3)->setChecked(true);   // PIR 2: relay 2
        pollWith(bench, "A1");
        QVERIFY(!relayOn(bench.parts, 1) && !relayOn(bench.parts, 2));
        pollWith(bench, "A2");
        QCOMPARE(lampColour(bench.parts, 1), kRed);
        QCOMPARE(lampColour(bench.parts, 2), kRed);
        QVERIFY(!relayOn(bench.parts, 1) && relayOn(bench.parts, 2));
        QCOMPARE(bench.state.savedRelays(), (std::array<bool, 2>{true, false}));
        QVERIFY(bench.wire().isEmpty());

        // The first quiet poll ends it: the saved states come back with their commands.
        pollWith(bench, "OK\r\n");
        QVERIFY(relayOn(bench.parts, 1) && !relayOn(bench.parts, 2));
        QCOMPARE(bench.wire(), (QList<QByteArray>{"C1", "D0"}));
        QCOMPARE(lampColour(bench.parts, 2), QColor(Qt::black));
        QCOMPARE(nodeColour(bench.parts, 1), kRed);
        QVERIFY(bench.parts.fmeNodes().isEnabled());
        QVERIFY(bench.state.isAlarmClear());
    }

    void testAlarmDrivesTheRelaysForThreeSeconds() {
        WindowBench bench;
        const WindowParts& parts = bench.parts;
        parts.fmePIRs().responseBox(5)->setChecked(true); // PIR 3: relay 2
        bench.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bench.window));
        bench.board.clearReceivedLines();
        // The operator's test alarm: a right click on input 3's alarm node, which also sends
        // the head there.
        GlyphLabel* alarmNode = parts.fmeNodes().nodeMarker(8 + 3);
        QTest::mouseClick(alarmNode, Qt::RightButton);
        QCOMPARE(bench.wire(), (QList<QByteArray>{"D1", "G11"}));
        QCOMPARE(lampColour(parts, 3), kRed);
        QCOMPARE(nodeColour(parts, 3), kMagenta);
        QVERIFY(!bench.poll.isPolling());
        QVERIFY(bench.poll.isTestAlarmTiming());
        QCOMPARE(parts.fmeNodes().nodeMarker(15)->twipsTopLeft(),
                 parts.fmeNodes().nodeMarker(11)->twipsTopLeft());

        bench.poll.endTestAlarm();
        QVERIFY(!bench.poll.isTestAlarmTiming());
        QVERIFY(bench.poll.isPolling());
        pollWith(bench, "");
        QCOMPARE(bench.wire(), QList<QByteArray>{"D0"});
        QVERIFY(!relayOn(parts, 2));
    }

    void relaySwitchedBeforeTheStartupTickIsSwitchedOffAgain() {
        WindowBench bench;
        bench.parts.fmeArrows().relayToggle(1)->setChecked(true);
        bench.poll.endTestAlarm(); // 3 s after the window was created
        pollWith(bench, "");
        QCOMPARE(bench.wire(), QList<QByteArray>{"C0"});
        QVERIFY(!relayOn(bench.parts, 1));
    }

    void alarmReadBetweenPollsLeavesTheDisplayAndTheWireAlone_data() {
        QTest::addColumn<int>("readAheadMs");
        QTest::addColumn<bool>("arrowClicked");
        for (const int offset : {21, 150, 399, 499}) {
            for (const bool clicked : {false, true}) {
                const QByteArray name = QByteArray::number(offset) + " ms into the period" +
                                        (clicked ? ", then an exchange" : "");
                QTest::newRow(name.constData()) << offset << clicked;
            }
        }
    }

    void alarmReadBetweenPollsLeavesTheDisplayAndTheWireAlone() {
        QFETCH(int, readAheadMs);
        QFETCH(bool, arrowClicked);
        const AlarmTimeline polled = alarmTimeline(std::nullopt, arrowClicked);
        const AlarmTimeline readAhead =
            alarmTimeline(std::chrono::milliseconds(readAheadMs), arrowClicked);
        // Told once either way: by the read ahead, or by the poll (or the exchange) that read it.
        QCOMPARE(readAhead.arrivalsTold, 1);
        QCOMPARE(polled.arrivalsTold, 1);
        QCOMPARE(readAhead.events, polled.events);
    }

    void pollReadsThroughTheDisconnectedState() {
        WindowBench bench;
        bench.link.setDisconnected(true);
        bench.board.setPirInput(4, true, bench.clock.now());
        bench.clock.advance(1ms);
        bench.poll.poll();
        QCOMPARE(lampColour(bench.parts, 4), kRed);
    }
};

QTEST_MAIN(TestAlarms)
#include "tst_alarms.moc"
