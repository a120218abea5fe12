// The session state, the operator's rule and the alarm poll without any widget: what a
// headless view (the bridge) relies on.

#include "FakeSerialPort.h"
#include "link/DeviceLink.h"
#include "link/StateRecord.h"
#include "platform/VirtualClock.h"
#include "session/AlarmPoll.h"
#include "session/BoardSession.h"
#include "session/HeadCommands.h"
#include "session/HeadConfiguration.h"
#include "session/OperatingState.h"
#include "session/OperatorLock.h"
#include "sim/BoardModel.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// The link to the simulated board on its device, the state, the rule and the poll, in virtual
// time, assembled as the programs assemble them.
struct Bench {
    BoardModel board;
    VirtualClock clock;
    FakeSerialPort port{board, clock};
    BoardSession session{port, clock};
    DeviceLink& link = session.link();
    OperatingState& state = session.state();
    HeadConfiguration& configuration = session.configuration();
    AlarmPoll& poll = session.alarmPoll();
    RelaySwitch& relays = session.relays();
    const OperatorLock& lock = session.operatorLock();

    Bench() {
        port.setDevice(QStringLiteral("/dev/ttyS0"));
        port.open();
    }
    // `mode` chosen as the mode list or a settings file chooses it (nothing for kNoMode).
    void choose(int mode) {
        if (mode == OperatingState::kNoMode)
            return;
        const HeadCommands::Sequence file(session.commands());
        session.commands().chooseMode(mode);
    }
    // Delivers `text` as if the board had sent it, then runs one poll; returns what was sent.
    QList<QByteArray> pollWith(const QByteArray& text) {
        port.readAll();
        board.clearReceivedLines();
        port.injectReceived(text);
        poll.poll();
        return board.receivedLines();
    }
};

} // namespace

class TestOperatingState : public QObject {
    Q_OBJECT

private slots:
    void reportedAlarmTakesThePrescribedRelaysAndTheQuietPollGivesThemBack() {
        Bench bench;
        bench.configuration.setResponseMask(0b0100); // input 2 switches relay 1
        bench.relays.switchRelay(2, true);           // the operator's setting
        QCOMPARE(bench.board.receivedLines(), QList<QByteArray>{"D1"});
        QSignalSpy reported(&bench.poll, &AlarmPoll::alarmReported);
        QSignalSpy applied(&bench.poll, &AlarmPoll::relaysApplied);
        QSignalSpy ended(&bench.poll, &AlarmPoll::displayEnded);

        // The board switches the relays itself: nothing is sent while the display shows.
        QVERIFY(bench.pollWith("xxA2").isEmpty());
        QVERIFY(bench.pollWith("A9").isEmpty());
        QCOMPARE(bench.state.relays(), (std::array<bool, 2>{true, false}));
        QCOMPARE(bench.state.savedRelays(), (std::array<bool, 2>{false, true}));
        QCOMPARE(bench.state.reportedInputs(), (QList<int>{2, 0}));
        QVERIFY(!bench.state.isAlarmClear());
        QVERIFY(!bench.lock.allows(OperatorLock::Action::MoveNode));
        QCOMPARE(reported.size(), 2);
        QCOMPARE(applied.size(), 1);
        QCOMPARE(applied.first(), (QVariantList{true, false}));

        QCOMPARE(bench.pollWith("OK\r\n"), (QList<QByteArray>{"C0", "D1"}));
        QCOMPARE(bench.state.relays(), (std::array<bool, 2>{false, true}));
        QVERIFY(bench.state.isAlarmClear());
        QVERIFY(bench.state.reportedInputs().isEmpty());
        QVERIFY(bench.lock.allows(OperatorLock::Action::MoveNode));
        QCOMPARE(ended.size(), 1);
        QVERIFY(bench.pollWith("").isEmpty());
        QCOMPARE(ended.size(), 1);
    }

    void testAlarmDrivesTheRelaysAndPausesThePollForItsTime() {
        Bench bench;
        bench.configuration.setResponseMask(0b1000'0000); // input 4 switches relay 2
        bench.poll.startAll();
        bench.poll.endTestAlarm(); // the start's tick: the relays belong to no one until a poll
        QVERIFY(bench.pollWith("").isEmpty());
        bench.poll.raiseTestAlarm(4); // no window here to take a right press: the map's call
        QCOMPARE(bench.board.receivedLines(), QList<QByteArray>{"D1"});
        QCOMPARE(bench.state.testAlarmInput(), 4);
        QVERIFY(!bench.poll.isPolling());
        QVERIFY(bench.poll.isTestAlarmTiming());
        // A test alarm does not lock the map.
        QVERIFY(bench.lock.allows(OperatorLock::Action::MoveNode));

        bench.poll.endTestAlarm();
        QVERIFY(bench.poll.isPolling());
        QVERIFY(!bench.poll.isTestAlarmTiming());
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
        bench.choose(mode);
        if (read >= 0)
            bench.state.setBoardStateRead(read == 1);
        bench.choose(modeAfterRead);
        bench.state.setReportShown(reportShown);
        bench.state.setSetupOpen(setupOpen);
        using Action = OperatorLock::Action;
        const std::array actions{Action::Jog,         Action::EditSettings, Action::MoveNode,
                                 Action::TestAlarm,   Action::DragLimit,    Action::SetNodeCount,
                                 Action::SwitchRelay, Action::ChooseMode,   Action::EditResponses};
        for (std::size_t i = 0; i < actions.size(); ++i)
            QVERIFY2(bench.lock.allows(actions[i]) == allowed[qsizetype(i)],
                     qPrintable(QString::number(i)));
        QCOMPARE(changed.size(), int(mode != -1) + int(read >= 0) + int(modeAfterRead >= 0) +
                                     int(reportShown) + int(setupOpen));
    }

    void modeIsTheConfigurationsAndOnlyAChoiceCountsAsChosen() {
        Bench bench;
        QSignalSpy modes(&bench.state, &OperatingState::modeChanged);
        using Action = OperatorLock::Action;
        QList<bool> responsesAllowedOnChange;
        connect(&bench.lock, &OperatorLock::changed, this,
                [&] { responsesAllowedOnChange << bench.lock.allows(Action::EditResponses); });

        // A record the board gave is no choice: its Stepping Action leaves the PIR grid usable.
        StateRecord record;
        record.mode = 1;
        bench.configuration.takeStateRecord(record);
        QCOMPARE(bench.state.mode(), 1);
        QVERIFY(!bench.state.isModeChosenSinceRead());
        QVERIFY(bench.lock.allows(Action::EditResponses));

        bench.choose(2);
        QCOMPARE(bench.state.mode(), 2);
        QCOMPARE(bench.configuration.mode(), 2);
        QVERIFY(bench.state.isModeChosenSinceRead());
        QCOMPARE(modes.size(), 2);
        // The rule saw the choice as soon as the mode changed.
        QCOMPARE(responsesAllowedOnChange, (QList<bool>{true, false}));

        // Choosing the mode in force is no change and no choice.
        bench.state.setBoardStateRead(true);
        bench.choose(2);
        QVERIFY(!bench.state.isModeChosenSinceRead());
        QCOMPARE(modes.size(), 2);
    }

    void remoteCommandsFollowTheRuleAndWaitForAFreeHand_data() {
        using Action = OperatorLock::Action;
        using Refusal = OperatorLock::Refusal;
        using Hand = OperatingState::Hand;
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("reportShown");
        QTest::addColumn<bool>("setupOpen");
        QTest::addColumn<int>("hand");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("refusal"); // -1: none
        QTest::newRow("goto in Direct Control")
            << 0 << false << false << int(Hand::Free) << int(Action::MoveNode) << -1;
        QTest::newRow("goto, mode not known") << -1 << false << false << int(Hand::Free)
                                              << int(Action::MoveNode) << int(Refusal::ModeUnknown);
        QTest::newRow("relay, mode not known")
            << -1 << false << false << int(Hand::Free) << int(Action::EditSettings) << -1;
        QTest::newRow("goto in Sweeping Motion")
            << 2 << false << false << int(Hand::Free) << int(Action::MoveNode)
            << int(Refusal::HeadRunByBoard);
        QTest::newRow("relay in Stepping Action")
            << 1 << false << false << int(Hand::Free) << int(Action::EditSettings)
            << int(Refusal::HeadRunByBoard);
        QTest::newRow("mode in Sweeping Motion")
            << 2 << false << false << int(Hand::Free) << int(Action::ChooseMode) << -1;
        QTest::newRow("goto while an alarm shows")
            << 0 << true << false << int(Hand::Free) << int(Action::MoveNode)
            << int(Refusal::AlarmShown);
        QTest::newRow("mode while setup is open")
            << 0 << false << true << int(Hand::Free) << int(Action::ChooseMode)
            << int(Refusal::SetupOpen);
        QTest::newRow("mode during a drag")
            << 0 << false << false << int(Hand::Dragging) << int(Action::ChooseMode)
            << int(Refusal::OperatorDragging);
        QTest::newRow("relay during a jog")
            << 0 << false << false << int(Hand::Jogging) << int(Action::EditSettings)
            << int(Refusal::OperatorJogging);
        QTest::newRow("goto, mode not known, dialog open")
            << -1 << false << false << int(Hand::InDialog) << int(Action::MoveNode)
            << int(Refusal::DialogOpen);
    }

    void remoteCommandsFollowTheRuleAndWaitForAFreeHand() {
        QFETCH(int, mode);
        QFETCH(bool, reportShown);
        QFETCH(bool, setupOpen);
        QFETCH(int, hand);
        QFETCH(int, action);
        QFETCH(int, refusal);
        Bench bench;
        bench.choose(mode);
        bench.state.setReportShown(reportShown);
        bench.state.setSetupOpen(setupOpen);
        const auto doing = OperatorLock::Action(action);
        const auto holding = OperatingState::Hand(hand);
        const bool allowedToTheOperator = bench.lock.allows(doing);
        bench.state.setDragging(holding == OperatingState::Hand::Dragging);
        bench.state.setJogging(holding == OperatingState::Hand::Jogging);
        if (holding == OperatingState::Hand::InDialog)
            bench.state.dialogOpened();
        QCOMPARE(bench.state.hand(), holding);
        const auto refused = bench.lock.refusesRemote(doing);
        QCOMPARE(refused.has_value(), refusal >= 0);
        if (refused)
            QCOMPARE(int(*refused), refusal);
        // The operator's own hand is not locked by what it holds.
        QCOMPARE(bench.lock.allows(doing), allowedToTheOperator);
    }

    void handIsFreeOnlyOnceEveryHolderLetGo() {
        Bench bench;
        using Hand = OperatingState::Hand;
        QSignalSpy changed(&bench.state, &OperatingState::handChanged);
        bench.state.dialogOpened();
        bench.state.dialogOpened(); // a message box over a file dialog
        bench.state.setDragging(true);
        QCOMPARE(bench.state.hand(), Hand::Dragging);
        bench.state.setDragging(false);
        bench.state.dialogClosed();
        QCOMPARE(bench.state.hand(), Hand::InDialog);
        {
            const OperatingState::OpenDialog another(bench.state);
            QCOMPARE(bench.state.hand(), Hand::InDialog);
        }
        bench.state.dialogClosed();
        QCOMPARE(bench.state.hand(), Hand::Free);
        QCOMPARE(changed.size(), 4); // in dialog, dragging, in dialog, free
    }

    void headPositionIsKnownOnlyOnceTheProgramSentTheHead() {
        Bench bench;
        QSignalSpy moved(&bench.state, &OperatingState::headPositionChanged);
        QSignalSpy forgotten(&bench.state, &OperatingState::headPositionForgotten);
        QVERIFY(!bench.state.isHeadPositionKnown());
        // Sent to the place the start holds: now it is known, and that is news.
        bench.state.setHeadPosition({0, 0});
        QVERIFY(bench.state.isHeadPositionKnown());
        bench.state.setHeadPosition({0, 0});
        QCOMPARE(moved.size(), 1);
        bench.state.forgetHeadPosition();
        bench.state.forgetHeadPosition();
        QVERIFY(!bench.state.isHeadPositionKnown());
        QCOMPARE(forgotten.size(), 1);
        bench.state.setHeadPosition({0, 0});
        QCOMPARE(moved.size(), 2);
    }

    void relayFromOutsideIsAlwaysSentAndTakenOnlyWhenAnswered() {
        Bench bench;
        QSignalSpy known(&bench.poll, &AlarmPoll::relayKnown);
        QSignalSpy relays(&bench.state, &OperatingState::relayChanged);
        // The session says off, the board may say otherwise: the command goes all the same.
        QVERIFY(bench.relays.sendRelay(1, false));
        QCOMPARE(bench.board.receivedLines(), QList<QByteArray>{"C0"});
        QCOMPARE(known.size(), 1);
        QVERIFY(known.takeFirst().at(1).value<std::optional<bool>>() == false);

        bench.board.clearReceivedLines();
        bench.board.setSilent(true);
        QVERIFY(!bench.relays.sendRelay(2, true));
        QCOMPARE(bench.board.receivedLines(), QList<QByteArray>{"D1"});
        QVERIFY(!bench.state.relay(2));
        QVERIFY(relays.isEmpty());
        QVERIFY(!known.takeFirst().at(1).value<std::optional<bool>>().has_value());
        // The operator's toggle still changes the session's relay, as the window shows it, but
        // what the board has is no longer known.
        bench.relays.switchRelay(2, true);
        QVERIFY(bench.state.relay(2));
        QVERIFY(!known.takeFirst().at(1).value<std::optional<bool>>().has_value());

        // While a display owns the relays nothing is sent from outside.
        bench.board.setSilent(false);
        bench.clock.advance(std::chrono::milliseconds(10));
        bench.port.readAll();
        bench.board.clearReceivedLines();
        bench.state.setAlarmClear(false);
        QVERIFY(!bench.relays.sendRelay(1, true));
        QVERIFY(bench.board.receivedLines().isEmpty());
    }

    void changesAreSignalledOnlyWhenTheyHappen() {
        Bench bench;
        QSignalSpy moved(&bench.state, &OperatingState::headPositionChanged);
        QSignalSpy relays(&bench.state, &OperatingState::relayChanged);
        bench.state.setHeadPosition({10, 20});
        bench.state.setHeadPosition({10, 20});
        bench.relays.switchRelay(1, false); // already off: nothing changes, nothing is sent
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.first().first().toPoint(), QPoint(10, 20));
        QVERIFY(relays.isEmpty());
        QVERIFY(bench.board.receivedLines().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestOperatingState)
#include "tst_operatingstate.moc"
