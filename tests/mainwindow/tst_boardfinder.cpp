// Finding a lost board again: reopening its device, asking with "Q" only, showing the record
// without sending anything, the alarm poll kept off the probe's bytes, and the window never
// held for longer than a reply wait.

#include "FileMenu.h"
#include "MenuClick.h"
#include "SessionBench.h"
#include "TimerTick.h"
#include "WindowParts.h"
#include "link/TrafficTap.h"
#include "mainwindow/AlarmLamps.h"
#include "mainwindow/ArrowsPanel.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/TopBar.h"
#include "map/GlyphLabel.h"
#include "map/MapWidget.h"
#include "session/BoardFinder.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

const QString kLooking = QStringLiteral("Looking for the board\u2026");
const QString kFound = QStringLiteral("Board found again");

QColor lampColour(const WindowParts& parts, int alarm) {
    return parts.fmeAlarms().alarmLamp(alarm)->palette().color(QPalette::WindowText);
}

// The session after a good start, the board then switched to Sweeping Motion with the head
// away from home by the operator's own commands; the finder off until a test turns it on.
struct FinderBench : SessionBench {
    FinderBench() {
        board.receive("S77\rU66\rW9\rR5\rN6\r", clock.now());
        done(1);
        board.receive("A40\rB180\rM2\r", clock.now());
        clock.advance(10ms);
        port.readAll();
        board.clearReceivedLines();
        port.clearWire();
    }

    MainWindow& window() { return *session.mainWindow(); }
    WindowParts parts() { return WindowParts(window()); }
    BoardFinder& finder() { return session.boardFinder(); }
    bool disconnectedShown() { return parts().get<QLabel>("lblDisCon").isVisibleTo(&window()); }
    void turnFinderOn() { clickFindBoard(); }
    void clickFindBoard() {
        MenuClick::pick(window(), QStringLiteral("mnuComms"), QStringLiteral("mnuCFindBoard"));
    }

    // Lets `span` of virtual time pass as the event loop would: the finder's probe and collect
    // timers and the alarm poll tick at their intervals. Returns the longest any tick held the
    // thread (virtual time spent inside it).
    Clock::Duration run(Clock::Duration span) {
        const Clock::Instant end = clock.now() + span;
        Clock::Duration longestTick{0};
        auto timed = [&](auto&& tick) {
            const Clock::Instant before = clock.now();
            tick();
            longestTick = std::max(longestTick, clock.now() - before);
        };
        while (clock.now() < end) {
            const Clock::Instant t = clock.now() - start;
            // The poll ticks just before the first collect after a probe, when its reply is in.
            if ((t - kPollPhase) % AlarmPoll::kPollInterval < BoardFinder::kCollectInterval &&
                session.alarmPoll().isPolling())
                timed([&] { session.alarmPoll().poll(); });
            if (t % BoardFinder::kProbeInterval < BoardFinder::kCollectInterval)
                timed([&] { finder().probe(); });
            timed([&] { finder().collect(); });
            clock.advance(BoardFinder::kCollectInterval -
                          (clock.now() - start) % BoardFinder::kCollectInterval);
        }
        return longestTick;
    }

    // Runs until the finder has found the board (at most `limit`); returns how long it took.
    std::optional<Clock::Duration> runUntilFound(Clock::Duration limit) {
        const Clock::Instant from = clock.now();
        while (clock.now() - from < limit) {
            run(BoardFinder::kCollectInterval);
            if (!disconnectedShown() && !finder().isLooking())
                return clock.now() - from;
        }
        return std::nullopt;
    }

    // Makes the board stop answering and lets a download over Setup and Done find that out.
    void loseBoardToSilence() {
        board.setSilent(true);
        FileMenu::setup(*session.mainWindow());
        done(1);
        board.clearReceivedLines();
        port.clearWire();
    }

    static constexpr Clock::Duration kPollPhase = BoardFinder::kCollectInterval;
    Clock::Instant start = clock.now();
};

} // namespace

class TestBoardFinder : public QObject {
    Q_OBJECT

private slots:
    void returningDeviceIsFoundWithQOnlyAndItsRecordShown() {
        FinderBench bench;
        bench.turnFinderOn();
        QSignalSpy traffic(&bench.session.link().traffic(), &TrafficTap::sent);
        bench.port.setOpenResult(1, PortOpenResult::NotPresent);
        bench.port.hangUp();

        bench.run(5s);
        QVERIFY(bench.disconnectedShown());
        QCOMPARE(bench.parts().stbStatus().notice(), kLooking);
        QVERIFY(bench.port.attempted().isEmpty());

        bench.port.setOpenResult(1, PortOpenResult::Opened);
        const auto took = bench.runUntilFound(5s);
        QVERIFY(took);
        QVERIFY(*took <= BoardFinder::kProbeInterval + 100ms);
        QVERIFY(bench.port.isOpen());
        QCOMPARE(bench.wire(), QList<QByteArray>{"Q"});
        QCOMPARE(traffic.size(), 1);
        QCOMPARE(traffic.at(0).at(0).toByteArray(), QByteArray("Q\r"));
        QCOMPARE(bench.board.state().mode, 2);
        QCOMPARE(bench.board.state().head.pan, 40);
        QCOMPARE(bench.board.state().head.tilt, 180);

        MainWindow& window = bench.window();
        const WindowParts parts(window);
        QCOMPARE(parts.fmeTopBar().modeList()->currentText(), QStringLiteral("Sweeping Motion"));
        QCOMPARE(bench.session.state().mode(), 2);
        QCOMPARE(bench.session.configuration().mode(), 2);
        QCOMPARE(parts.fmeTopBar().pan()->box()->text(), QStringLiteral("77"));
        QCOMPARE(parts.fmeTopBar().dwell()->box()->text(), QStringLiteral("9"));
        QCOMPARE(parts.stbStatus().panelText(3), QStringLiteral("Nodes: 6"));
        // The board may have moved the head meanwhile: where it is, is not known.
        QCOMPARE(parts.stbStatus().panelText(1), QStringLiteral("Pan: ?"));
        QCOMPARE(parts.stbStatus().panelText(2), QStringLiteral(" Tilt:?"));
        QVERIFY(!bench.session.state().isHeadPositionKnown());
        QCOMPARE(parts.stbStatus().notice(), kFound);
        QVERIFY(bench.session.state().isConnected());
        QVERIFY(bench.session.alarmPoll().isPolling());
        QVERIFY(!bench.session.alarmPoll().isPortHeld());

        // Found is found: no further probe while the board answers.
        bench.run(5s);
        QCOMPARE(bench.wire(), QList<QByteArray>{"Q"});
    }

    void silentBoardIsAskedWithoutHoldingTheWindowAndFoundWithinAProbePeriod() {
        FinderBench bench;
        bench.turnFinderOn();
        bench.loseBoardToSilence();
        QVERIFY(bench.disconnectedShown());

        const Clock::Duration longestTick = bench.run(10s);
        QVERIFY(longestTick <= DeviceLink::kLateByteGrace);
        QVERIFY(longestTick < DeviceLink::kReplyWait);
        QVERIFY(bench.finder().isLooking());
        const QList<QByteArray> asked = bench.wire();
        QVERIFY(asked.size() >= 4);
        QCOMPARE(asked, QList<QByteArray>(asked.size(), "Q"));

        bench.board.setSilent(false);
        const auto took = bench.runUntilFound(10s);
        QVERIFY(took);
        QVERIFY(*took <= BoardFinder::kProbeInterval + BoardFinder::kProbeReplyWait + 100ms);
        const QList<QByteArray> all = bench.wire();
        QCOMPARE(all, QList<QByteArray>(all.size(), "Q"));
        QCOMPARE(bench.board.state().mode, 2);
    }

    void probesStopWhileSetupIsOpenAndGoOnAfterAFailedDone() {
        FinderBench bench;
        bench.turnFinderOn();
        bench.loseBoardToSilence();
        bench.run(3s);
        QVERIFY(bench.finder().isProbing() || bench.finder().isLooking());

        FileMenu::setup(*bench.session.mainWindow());
        QVERIFY(!bench.finder().isLooking());
        QVERIFY(!bench.session.alarmPoll().isPortHeld());
        bench.board.clearReceivedLines();
        bench.run(10s);
        QVERIFY(bench.wire().isEmpty());
        QVERIFY(bench.parts().stbStatus().notice().isEmpty());

        bench.done(1); // the board is still silent: the download fails
        bench.board.clearReceivedLines();
        bench.run(3s);
        QVERIFY(bench.finder().isLooking());
        QVERIFY(!bench.wire().isEmpty());
    }

    void recordBytesNeverReachTheAlarmPoll_data() {
        QTest::addColumn<bool>("modeByteToo");
        QTest::addColumn<bool>("found");
        // 65 is no mode: such a reply is no record and the search goes on.
        QTest::newRow("every byte 65") << true << false;
        QTest::newRow("every field but the mode 65") << false << true;
    }
    void recordBytesNeverReachTheAlarmPoll() {
        QFETCH(bool, modeByteToo);
        QFETCH(bool, found);
        FinderBench bench;
        bench.turnFinderOn();
        for (int field = 1; field <= StateRecord::kBytes; ++field) {
            if (field != 2 || modeByteToo)
                bench.board.pinRecordField(field, 65);
        }
        QSignalSpy reports(&bench.session.alarmPoll(), &AlarmPoll::alarmReported);
        bench.loseBoardToSilence();
        bench.board.setSilent(false);

        QCOMPARE(bench.runUntilFound(5s).has_value(), found);
        bench.run(3s); // the alarm poll ticks on either way
        QCOMPARE(reports.size(), 0);
        QVERIFY(bench.session.state().isAlarmClear());
        if (found)
            QCOMPARE(bench.parts().fmeTopBar().pan()->box()->text(), QStringLiteral("65"));
    }

    void turnedOffNothingIsProbed() {
        FinderBench bench;
        bench.port.hangUp();
        bench.run(10s);
        QVERIFY(bench.port.attempted().isEmpty());
        QVERIFY(!bench.port.isOpen());
        QVERIFY(!bench.finder().isLooking());
        QVERIFY(!bench.disconnectedShown());

        // Turned off in the middle of a probe: the poll gets the port's bytes back at once.
        bench.turnFinderOn();
        bench.port.setOpenResult(1, PortOpenResult::Opened);
        bench.board.setSilent(true);
        bench.run(BoardFinder::kProbeInterval + 100ms);
        QVERIFY(bench.finder().isProbing());
        QVERIFY(bench.session.alarmPoll().isPortHeld());
        bench.clickFindBoard();
        QVERIFY(!bench.finder().isLooking());
        QVERIFY(!bench.session.alarmPoll().isPortHeld());
        bench.board.clearReceivedLines();
        bench.run(5s);
        QVERIFY(bench.wire().isEmpty());
    }

    // A display ends at the first poll that reads no report, whatever the finder is doing: the
    // board lost in the middle of a reported alarm (its device cannot be opened, so no probe
    // holds the poll), or a test alarm raised while DISCONNECTED (the finder probes the silent
    // board, and a poll that falls while a reply is collected reads nothing, so the end comes
    // at most one poll period after that probe).
    void displayEndsAtTheFirstPollThatReadsNoReport_data() {
        QTest::addColumn<bool>("testAlarm");
        QTest::addColumn<Clock::Duration>("within");
        QTest::newRow("board lost during a reported alarm")
            << false << Clock::Duration(AlarmPoll::kPollInterval);
        QTest::newRow("test alarm while DISCONNECTED")
            << true << Clock::Duration(BoardFinder::kProbeReplyWait + AlarmPoll::kPollInterval);
    }
    void displayEndsAtTheFirstPollThatReadsNoReport() {
        QFETCH(bool, testAlarm);
        QFETCH(Clock::Duration, within);
        FinderBench bench;
        bench.turnFinderOn();
        const WindowParts parts(bench.window());
        if (testAlarm) {
            bench.loseBoardToSilence();
            bench.run(3s);
            GlyphLabel* bell = parts.fmeNodes().nodeMarker(9);
            QTest::mousePress(bell, Qt::RightButton, {}, bell->rect().center());
            QTest::mouseRelease(bell, Qt::RightButton, {}, bell->rect().center());
            QVERIFY(bench.session.alarmPoll().isTestAlarmTiming());
            // Its 3 s are over.
            tick(*bench.session.alarmPoll().findChild<QTimer*>(QStringLiteral("testAlarmTimer")));
        } else {
            bench.board.setPirInput(1, true, bench.clock.now());
            bench.run(AlarmPoll::kPollInterval);
            QVERIFY(!parts.fmeNodes().isEnabled());
            bench.port.setOpenResult(1, PortOpenResult::NotPresent);
            bench.port.hangUp();
            bench.finder().probe(); // its timer's tick: the device is gone
        }
        QCOMPARE(lampColour(parts, 1), QColor(255, 0, 0));
        QVERIFY(bench.finder().isLooking());

        QSignalSpy ended(&bench.session.alarmPoll(), &AlarmPoll::displayEnded);
        const Clock::Instant from = bench.clock.now();
        while (ended.isEmpty() && bench.clock.now() - from <= 10s)
            bench.run(BoardFinder::kCollectInterval);
        QVERIFY(!ended.isEmpty());
        QVERIFY2(bench.clock.now() - from <= within,
                 qPrintable(QString::number((bench.clock.now() - from).count())));
        QVERIFY(bench.finder().isLooking());
        QCOMPARE(lampColour(parts, 1), QColor(Qt::black));
        QVERIFY(parts.fmeNodes().isEnabled());
        // The relay toggles are the operator's again: a click switches the relay.
        bench.port.clearWire();
        QTest::mouseClick(parts.fmeArrows().relayToggle(2), Qt::LeftButton);
        QCOMPARE(bench.port.attempted(), QByteArray("D1\r"));
    }

    // Between probes the poll reads the port as always: a board that keeps reporting while its
    // reply to "Q" is no record (a mode byte of 7) has its alarm shown, and kept, as it is
    // looked for.
    void reportsBetweenProbesAreShownAndKept() {
        FinderBench bench;
        bench.turnFinderOn();
        bench.board.pinRecordField(2, 7);
        bench.loseBoardToSilence();
        bench.board.setSilent(false);
        QSignalSpy reports(&bench.session.alarmPoll(), &AlarmPoll::alarmReported);
        QSignalSpy ended(&bench.session.alarmPoll(), &AlarmPoll::displayEnded);
        bench.board.setPirInput(3, true, bench.clock.now());

        bench.run(5s);
        QVERIFY(bench.finder().isLooking());
        QVERIFY(bench.board.receivedLines().count("Q") >= 2);
        QVERIFY(reports.size() >= 4);
        for (const QList<QVariant>& report : reports)
            QCOMPARE(report.at(0).toInt(), 3);
        QVERIFY(ended.isEmpty());
        QCOMPARE(lampColour(bench.parts(), 3), QColor(255, 0, 0));
    }

    // A board that ends its record with CR LF is found: the record is its first 46 bytes.
    void boardEndingItsRecordWithCrLfIsFound() {
        FinderBench bench;
        bench.turnFinderOn();
        bench.board.setRecordTrailer("\r\n");
        bench.loseBoardToSilence();
        bench.board.setSilent(false);
        QVERIFY(bench.runUntilFound(BoardFinder::kProbeInterval + BoardFinder::kProbeReplyWait));
        QCOMPARE(bench.parts().fmeTopBar().pan()->box()->text(), QStringLiteral("77"));
        QCOMPARE(bench.parts().stbStatus().notice(), kFound);
    }

    // "Board found again" is news, not a state: it leaves after a few seconds, while a
    // "Looking for the board" shown after it stays however late the first one's time runs out.
    void foundNoticeLeavesTheStatusBarAfterAFewSeconds() {
        FinderBench bench;
        bench.turnFinderOn();
        bench.loseBoardToSilence();
        bench.board.setSilent(false);
        QVERIFY(bench.runUntilFound(BoardFinder::kProbeInterval + BoardFinder::kProbeReplyWait));
        QCOMPARE(bench.parts().stbStatus().notice(), kFound);
        QTimer& noticeTimer = bench.parts().timer("noticeTimer");
        QVERIFY(noticeTimer.isActive());
        QVERIFY(noticeTimer.intervalAsDuration() >= 2s && noticeTimer.intervalAsDuration() <= 10s);
        bench.run(1s);
        QCOMPARE(bench.parts().stbStatus().notice(), kFound);
        tick(noticeTimer);
        QVERIFY(bench.parts().stbStatus().notice().isEmpty());

        bench.loseBoardToSilence();
        bench.run(3s);
        QVERIFY(bench.finder().isLooking());
        QCOMPARE(bench.parts().stbStatus().notice(), kLooking);
        tick(noticeTimer);
        QCOMPARE(bench.parts().stbStatus().notice(), kLooking);
    }

    // The program keeps the operator's choice as a preference and restores it at start: only
    // the operator's own choice may be reported as one, not the restoring.
    void onlyTheOperatorsChoiceIsReported() {
        FinderBench bench;
        QSignalSpy choices(&bench.window(), &MainWindow::lookingForBoardChanged);
        bench.window().setLookingForBoard(true);
        QVERIFY(bench.finder().isEnabled());
        QVERIFY(choices.isEmpty());
        bench.clickFindBoard();
        QVERIFY(!bench.finder().isEnabled());
        QCOMPARE(choices.size(), 1);
        QCOMPARE(choices.at(0).at(0).toBool(), false);
    }
};

QTEST_MAIN(TestBoardFinder)
#include "tst_boardfinder.moc"
