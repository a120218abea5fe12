// The operator rule: for each action and each state of the session, whether the operator may
// act, and why a command from outside the window may not.

#include "SessionBoard.h"

#include <QSignalSpy>
#include <QtTest>

// Tests the rule from two sides: what the operator's own hand may do, and why a command from
// outside is refused. Each test pairs a `_data` slot, which fills the rows, with the slot of the
// same name, which Qt Test runs once for each row. A row builds a new SessionBoard, puts its state
// in place through the mode and the state's setters, and then questions the lock, so nothing
// carries over between rows. The lock is never told anything directly: its answers and its
// `changed` signal have to follow from the state.
class TestOperatorLock : public QObject {
    Q_OBJECT

private slots:
    void ruleFollowsModeReportAndSetup_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("read"); // the end of a download after `mode`: -1 none, 0 failed
        QTest::addColumn<int>("modeAfterRead"); // -1 none
        QTest::addColumn<bool>("reportShown");
        QTest::addColumn<bool>("setupOpen");
        // Jog, EditSettings, MoveNode, TestAlarm, DragLimit, SetNodeCount, SwitchRelay,
        // ChooseMode, EditResponses
        QTest::addColumn<QList<bool>>("allowed");
        // Position counts in these lists: entry i is the expected answer for entry i of `actions`
        // in the test below.
        const QList<bool> all(9, true);
        // With no mode known the operator is locked out of nothing; only a remote command is held
        // back for that reason, and not for each action.
        QTest::newRow("no mode yet") << -1 << -1 << -1 << false << false << all;
        QTest::newRow("Direct Control") << 0 << -1 << -1 << false << false << all;
        // The three that stay open are DragLimit, SetNodeCount and ChooseMode, so the operator can
        // still leave a mode in which the board runs the head.
        QTest::newRow("Stepping Action")
            << 1 << -1 << -1 << false << false
            << QList<bool>{false, false, false, false, true, true, false, true, false};
        QTest::newRow("Sweeping Motion")
            << 2 << -1 << -1 << false << false
            << QList<bool>{false, false, false, false, true, true, false, true, false};
        // A shown alarm takes away just MoveNode and TestAlarm.
        QTest::newRow("alarm reported")
            << 0 << -1 << -1 << true << false
            << QList<bool>{true, true, false, false, true, true, true, true, true};
        QTest::newRow("setup open") << 0 << -1 << -1 << false << true << QList<bool>(9, false);
        // A failed download locks what would edit settings, mode or responses, while jogging and
        // moving nodes stay possible.
        QTest::newRow("download failed")
            << 0 << 0 << -1 << false << false
            << QList<bool>{true, false, true, true, true, true, true, false, false};
        // The locks add up: mode 2 closes entries 0 to 3, 6 and 8, the failed download closes 1, 7
        // and 8, and so only DragLimit and SetNodeCount remain.
        QTest::newRow("download failed, then a mode from a file")
            << 0 << 0 << 2 << false << false
            << QList<bool>{false, false, false, false, true, true, false, false, false};
        // Differs from the plain Stepping Action row in the last entry: after a successful
        // download the mode no longer counts as chosen, so EditResponses opens again.
        QTest::newRow("download of a board in Stepping Action")
            << 1 << 1 << -1 << false << false
            << QList<bool>{false, false, false, false, true, true, false, true, true};
        // The order matters here: the mode is chosen after the successful download, so it counts
        // as a choice and EditResponses is locked.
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
        SessionBoard bench;
        QSignalSpy changed(&bench.lock, &OperatorLock::changed);
        bench.choose(mode);
        // A read of -1 must skip the call, because passing false would mean a failed download and
        // lock more actions.
        if (read >= 0)
            bench.state.setBoardStateRead(read == 1);
        // Most rows pass -1 here, which must leave the mode alone: in the Direct Control row mode
        // 0 stays in force and the count below still expects a single signal.
        bench.choose(modeAfterRead);
        bench.state.setReportShown(reportShown);
        bench.state.setSetupOpen(setupOpen);
        using Action = OperatorLock::Action;
        // The order must match the lists in the data slot. A new action needs an entry here and
        // one in each row, or the loop would index past the end of `allowed`.
        const std::array actions{Action::Jog,         Action::EditSettings, Action::MoveNode,
                                 Action::TestAlarm,   Action::DragLimit,    Action::SetNodeCount,
                                 Action::SwitchRelay, Action::ChooseMode,   Action::EditResponses};
        // The message on failure is the index, so a 3 points to TestAlarm.
        for (std::size_t i = 0; i < actions.size(); ++i)
            QVERIFY2(bench.lock.allows(actions[i]) == allowed[qsizetype(i)],
                     qPrintable(QString::number(i)));
        // One signal is expected for each step that changes something, and none for a setter given
        // the value already held. The row with a failed download and a later mode expects 1 + 1 +
        // 1 + 0 + 0 = 3.
        QCOMPARE(changed.size(), int(mode != -1) + int(read >= 0) + int(modeAfterRead >= 0) +
                                     int(reportShown) + int(setupOpen));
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
        // Held as int so that -1 can stand for no refusal, which relies on the Refusal values not
        // being negative.
        QTest::addColumn<int>("refusal"); // -1: none
        QTest::newRow("goto in Direct Control")
            << 0 << false << false << int(Hand::Free) << int(Action::MoveNode) << -1;
        // The operator may move a node in this state, but a remote command may not: this is where
        // the two rules part.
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
        // Mode 0 alone would let the mode be chosen, so the drag is the only possible cause of the
        // refusal.
        QTest::newRow("mode during a drag")
            << 0 << false << false << int(Hand::Dragging) << int(Action::ChooseMode)
            << int(Refusal::OperatorDragging);
        QTest::newRow("relay during a jog")
            << 0 << false << false << int(Hand::Jogging) << int(Action::EditSettings)
            << int(Refusal::OperatorJogging);
        // Two reasons apply at once, the unknown mode and the open dialog. The dialog has to be
        // the one reported, which fixes the precedence between them.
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
        SessionBoard bench;
        bench.choose(mode);
        bench.state.setReportShown(reportShown);
        bench.state.setSetupOpen(setupOpen);
        const auto doing = OperatorLock::Action(action);
        const auto holding = OperatingState::Hand(hand);
        // Taken before the hand is occupied, to be compared with the answer afterwards.
        const bool allowedToTheOperator = bench.lock.allows(doing);
        // At most one of the two calls passes true, since a row names a single hand; for Free both
        // pass false and no dialog is opened.
        bench.state.setDragging(holding == OperatingState::Hand::Dragging);
        bench.state.setJogging(holding == OperatingState::Hand::Jogging);
        if (holding == OperatingState::Hand::InDialog)
            bench.state.dialogOpened();
        // Makes sure the setup really produced the wanted hand, so that a wrong refusal below
        // can't come from a wrong setup.
        QCOMPARE(bench.state.hand(), holding);
        const auto refused = bench.lock.refusesRemote(doing);
        // An empty optional means the command may go ahead. A mismatch returns from the test here,
        // before the reason is compared.
        QCOMPARE(refused.has_value(), refusal >= 0);
        if (refused)
            QCOMPARE(int(*refused), refusal);
        // The operator's own hand is not locked by what it holds.
        QCOMPARE(bench.lock.allows(doing), allowedToTheOperator);
    }
};

QTEST_GUILESS_MAIN(TestOperatorLock)
#include "tst_operatorlock.moc"
