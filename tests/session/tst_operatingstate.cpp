// The session state without any widget: the mode it reads from the configuration, what holds
// the operator's hand, the head position, and change signals only on a real change.

#include "SessionBoard.h"
#include "link/StateRecord.h"

#include <QSignalSpy>
#include <QtTest>

class TestOperatingState : public QObject {
    Q_OBJECT

private slots:
    void modeIsTheConfigurationsAndOnlyAChoiceCountsAsChosen() {
        SessionBoard bench;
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

    void handIsFreeOnlyOnceEveryHolderLetGo() {
        SessionBoard bench;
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
        SessionBoard bench;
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

    void changesAreSignalledOnlyWhenTheyHappen() {
        SessionBoard bench;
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
