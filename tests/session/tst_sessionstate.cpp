// The session state, the operator's rule and the alarm poll without any widget: what a
// headless view (the bridge) relies on.

#include "FakeSerialPort.h"
#include "link/DeviceLink.h"
#include "platform/VirtualClock.h"
#include "session/AlarmPoll.h"
#include "session/OperatorLock.h"
#include "session/SessionState.h"
#include "sim/BoardModel.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// The link to the simulated board on COM1, the state and the poll, in virtual time.
struct Bench {
    // The order of these members is the order of construction, and each initializer uses members
    // above it: the port needs the board and the clock, the link needs the port, the poll needs
    // the link and the state. Moving one up would hand over an object not yet built.
    BoardModel board;
    VirtualClock clock;
    FakeSerialPort port{board, clock};
    DeviceLink link{port, clock};
    SessionState state{link};
    AlarmPoll poll{link, state};
    OperatorLock lock{state};

    Bench() {
        port.setPortNumber(1);
        port.open();
    }
    // Delivers `text` as if the board had sent it, then runs one poll; returns what was sent.
    QList<QByteArray> pollWith(const QByteArray& text) {
        // Drains what earlier exchanges left to be read, so that the poll finds `text` and not old
        // replies in front of it.
        port.readAll();
        // Cleared before the poll, so the returned lines are those sent during this poll alone.
        board.clearReceivedLines();
        port.injectReceived(text);
        poll.poll();
        return board.receivedLines();
    }
};

} // namespace

// Follows alarms from the bytes on the port through the poll into the state, and from there to the
// lock, then checks the rule and the change signals on the same bench. Time is virtual, so the
// tests call the poll and the end of a test alarm themselves instead of waiting.
class TestSessionState : public QObject {
    Q_OBJECT

private slots:
    void reportedAlarmTakesThePrescribedRelaysAndTheQuietPollGivesThemBack() {
        Bench bench;
        // Each input has two bits, one for each relay: bit 2 is input 2 with relay 1, and bit 7 in
        // the next test is input 4 with relay 2.
        bench.state.setAlarmResponses(0b0100); // input 2 switches relay 1
        // Relay 2 is on before the alarm, so the test can tell the operator's setting {false,
        // true} from the alarm's {true, false}.
        bench.poll.switchRelay(2, true);       // the operator's setting
        QCOMPARE(bench.board.receivedLines(), QList<QByteArray>{"D1"});
        QSignalSpy reported(&bench.poll, &AlarmPoll::alarmReported);
        QSignalSpy applied(&bench.poll, &AlarmPoll::relaysApplied);
        QSignalSpy ended(&bench.poll, &AlarmPoll::displayEnded);

        // The board switches the relays itself: nothing is sent while the display shows.
        QVERIFY(bench.pollWith("xxA2").isEmpty());
        // The second report arrives while the first still shows. It adds 0 to the reported inputs
        // and counts as a report, but the relays are not applied again: two `alarmReported`, one
        // `relaysApplied`.
        QVERIFY(bench.pollWith("A9").isEmpty());
        QCOMPARE(bench.state.relays(), (std::array<bool, 2>{true, false}));
        // Still the setting from before the first alarm. Had the second report saved the relays
        // again, this would be {true, false} and the operator's setting would be lost.
        QCOMPARE(bench.state.savedRelays(), (std::array<bool, 2>{false, true}));
        QCOMPARE(bench.state.reportedInputs(), (QList<int>{2, 0}));
        QVERIFY(!bench.state.isAlarmClear());
        // The lock was given only the state, so this shows that the poll's report reaches the rule
        // through it.
        QVERIFY(!bench.lock.allows(OperatorLock::Action::MoveNode));
        QCOMPARE(reported.size(), 2);
        QCOMPARE(applied.size(), 1);
        QCOMPARE(applied.first(), (QVariantList{true, false}));

        // Without a new alarm in the text the display ends, and both relays go back to the saved
        // setting: relay 1 off as C0, relay 2 on as D1.
        QCOMPARE(bench.pollWith("OK\r\n"), (QList<QByteArray>{"C0", "D1"}));
        QCOMPARE(bench.state.relays(), (std::array<bool, 2>{false, true}));
        QVERIFY(bench.state.isAlarmClear());
        QVERIFY(bench.state.reportedInputs().isEmpty());
        QVERIFY(bench.lock.allows(OperatorLock::Action::MoveNode));
        QCOMPARE(ended.size(), 1);
        // A further quiet poll must neither send the relays again nor end the display twice.
        QVERIFY(bench.pollWith("").isEmpty());
        QCOMPARE(ended.size(), 1);
    }

    void testAlarmDrivesTheRelaysAndPausesThePollForItsTime() {
        Bench bench;
        bench.state.setAlarmResponses(0b1000'0000); // input 4 switches relay 2
        // Polling has to be running first, or its pause during the test alarm could not be seen.
        bench.poll.startAll();
        bench.poll.endTestAlarm(); // the start's tick: the relays belong to no one until a poll
        QVERIFY(bench.pollWith("").isEmpty());
        bench.poll.raiseTestAlarm(4); // no window here to take a right press: the map's call
        // Just D1, because the poll above cleared the received lines and relay 1 was already off.
        // Unlike a reported alarm, a test alarm makes the program send the relay command itself.
        QCOMPARE(bench.board.receivedLines(), QList<QByteArray>{"D1"});
        QCOMPARE(bench.state.testAlarmInput(), 4);
        // Polling and the test alarm's timing exclude each other here: one stops when the other
        // starts, and they swap back below.
        QVERIFY(!bench.poll.isPolling());
        QVERIFY(bench.poll.isTestAlarmTiming());
        // A test alarm does not lock the map.
        QVERIFY(bench.lock.allows(OperatorLock::Action::MoveNode));

        // Called directly in place of letting the time run out.
        bench.poll.endTestAlarm();
        QVERIFY(bench.poll.isPolling());
        QVERIFY(!bench.poll.isTestAlarmTiming());
        // The relay is given back by the next poll and not by the call that ended the test alarm:
        // `pollWith` clears earlier lines, so D0 must have been sent within it.
        QCOMPARE(bench.pollWith(""), QList<QByteArray>{"D0"});
        QCOMPARE(bench.state.testAlarmInput(), 0);
    }

    void ruleFollowsModeReportAndSetup_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("read"); // the end of a download after `mode`: -1 none, 0 failed
        QTest::addColumn<int>("modeAfterRead"); // -1 none
        QTest::addColumn<bool>("reportShown");
        QTest::addColumn<bool>("setupOpen");
        // Jog, EditSettings, MoveNode, TestAlarm, DragLimit, SetNodeCount, SwitchRelay,
        // ChooseMode, EditResponses
        QTest::addColumn<QList<bool>>("allowed");
        const QList<bool> all(9, true);
        QTest::newRow("no mode yet") << -1 << -1 << -1 << false << false << all;
        QTest::newRow("Direct Control") << 0 << -1 << -1 << false << false << all;
        QTest::newRow("Stepping Action")
            << 1 << -1 << -1 << false << false
            << QList<bool>{false, false, false, false, true, true, false, true, false};
        QTest::newRow("Sweeping Motion")
            << 2 << -1 << -1 << false << false
            << QList<bool>{false, false, false, false, true, true, false, true, false};
        QTest::newRow("alarm reported")
            << 0 << -1 << -1 << true << false
            << QList<bool>{true, true, false, false, true, true, true, true, true};
        QTest::newRow("setup open") << 0 << -1 << -1 << false << true << QList<bool>(9, false);
        QTest::newRow("download failed")
            << 0 << 0 << -1 << false << false
            << QList<bool>{true, false, true, true, true, true, true, false, false};
        QTest::newRow("download failed, then a mode from a file")
            << 0 << 0 << 2 << false << false
            << QList<bool>{false, false, false, false, true, true, false, false, false};
        // The download ends after mode 1 is set, so that mode is the board's own and the responses
        // stay editable; in the next row the mode comes after the download and they are locked.
        QTest::newRow("download of a board in Stepping Action")
            << 1 << 1 << -1 << false << false
            << QList<bool>{false, false, false, false, true, true, false, true, true};
        QTest::newRow("Stepping Action chosen after a download")
            << 0 << 1 << 1 << false << false
            << QList<bool>{false, false, false, false, true, true, false, true, false};
    }

    void ruleFollowsModeReportAndSetup() {
        QFETCH(int, mode);
        QFETCH(int, read);
        QFETCH(int, modeAfterRead);
        QFETCH(bool, reportShown);
        QFETCH(bool, setupOpen);
        QFETCH(QList<bool>, allowed);
        Bench bench;
        QSignalSpy changed(&bench.lock, &OperatorLock::changed);
        // Here the mode goes straight into the state, with no configuration in between. A mode of
        // -1 is the starting value and must not signal.
        bench.state.setMode(mode);
        if (read >= 0)
            bench.state.setBoardStateRead(read == 1);
        // Keeps -1, which means no second mode in this column, from being handed over as a mode.
        if (modeAfterRead >= 0)
            bench.state.setMode(modeAfterRead);
        bench.state.setReportShown(reportShown);
        bench.state.setSetupOpen(setupOpen);
        using Action = OperatorLock::Action;
        const std::array actions{Action::Jog,         Action::EditSettings, Action::MoveNode,
                                 Action::TestAlarm,   Action::DragLimit,    Action::SetNodeCount,
                                 Action::SwitchRelay, Action::ChooseMode,   Action::EditResponses};
        for (std::size_t i = 0; i < actions.size(); ++i)
            QVERIFY2(bench.lock.allows(actions[i]) == allowed[qsizetype(i)],
                     qPrintable(QString::number(i)));
        // Counts only real changes: the alarm row gives 1 for the mode and 1 for the report,
        // although four setters run.
        QCOMPARE(changed.size(), int(mode != -1) + int(read >= 0) + int(modeAfterRead >= 0) +
                                     int(reportShown) + int(setupOpen));
    }

    void changesAreSignalledOnlyWhenTheyHappen() {
        Bench bench;
        QSignalSpy moved(&bench.state, &SessionState::headPositionChanged);
        QSignalSpy relays(&bench.state, &SessionState::relayChanged);
        // The first call moves the head from unknown to a known place and signals; the repeat with
        // the same point must stay silent.
        bench.state.setHeadPosition({10, 20});
        bench.state.setHeadPosition({10, 20});
        bench.poll.switchRelay(1, false); // already off: nothing changes, nothing is sent
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.first().first().toPoint(), QPoint(10, 20));
        QVERIFY(relays.isEmpty());
        // Looks at the wire as well as the signal: a relay switched to the state it already has
        // must not cost a command.
        QVERIFY(bench.board.receivedLines().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSessionState)
#include "tst_sessionstate.moc"
