// The alarm poll and the relays it shares with the operator: a report starts a display and
// takes the relays the PIR responses prescribe, the first quiet poll gives them back, a test
// alarm drives them for its time, and a relay from outside is taken only when answered.

#include "SessionBoard.h"
#include "history/AlarmEvent.h"
#include "history/AlarmHistory.h"
#include "history/EventQuery.h"
#include "history/HistoryDatabase.h"
#include "platform/EventPump.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

class TestAlarmPoll : public QObject {
    Q_OBJECT

private slots:
    void everyReportIsToldOnceAsItArrivesAndThePollShowsThemAll() {
        SessionBoard bench;
        AlarmArrivals& arrivals = bench.session.alarmArrivals();
        QSignalSpy arrived(&bench.poll, &AlarmPoll::alarmArrived);
        QSignalSpy reported(&bench.poll, &AlarmPoll::alarmReported);
        QSignalSpy raised(&bench.poll, &AlarmPoll::alarmRaised);
        bench.port.injectReceived("OK\r\nA");
        arrivals.bytesArrived();
        QVERIFY(arrived.isEmpty()); // which input is still on the line
        bench.port.injectReceived("2A1");
        arrivals.bytesArrived();
        bench.port.injectReceived("A1A2");
        arrivals.bytesArrived();
        QCOMPARE(arrived.size(), 2);
        QCOMPARE(arrived.takeFirst().first().toInt(), 2);
        QCOMPARE(arrived.takeFirst().first().toInt(), 1);
        QVERIFY(reported.isEmpty());
        QVERIFY(bench.state.isAlarmClear()); // the display waits for the poll

        // The poll shows every input reported since the last one, each once.
        bench.poll.poll();
        QCOMPARE(reported.size(), 2);
        QCOMPARE(bench.state.reportedInputs(), (QList<int>{2, 1}));
        QCOMPARE(raised.size(), 2);
        QVERIFY(!bench.state.isAlarmClear());

        // An input still on show is no news; an unusable number is.
        bench.port.injectReceived("A2xA9");
        arrivals.bytesArrived();
        QCOMPARE(arrived.size(), 1);
        QCOMPARE(arrived.takeFirst().first().toInt(), 0);
    }

    void eachInputEndsOnItsOwnAndTheDisplayAtTheFirstQuietPoll() {
        SessionBoard bench;
        QSignalSpy arrived(&bench.poll, &AlarmPoll::alarmArrived);
        QSignalSpy ended(&bench.poll, &AlarmPoll::inputEnded);
        QSignalSpy displayEnded(&bench.poll, &AlarmPoll::displayEnded);
        bench.board.setPirInput(1, true, bench.clock.now());
        bench.board.setPirInput(2, true, bench.clock.now());
        bench.clock.advance(500ms);
        bench.poll.poll();
        QCOMPARE(arrived.size(), 2);
        QCOMPARE(bench.state.reportedInputs(), (QList<int>{1, 2}));

        bench.board.setPirInput(1, false, bench.clock.now());
        bench.clock.advance(500ms);
        bench.poll.poll(); // reports of 2 from before and after the release of 1
        bench.clock.advance(500ms);
        bench.poll.poll();
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.takeFirst().first().toInt(), 1);
        QVERIFY(displayEnded.isEmpty());
        QVERIFY(!bench.state.isAlarmClear());

        bench.board.setPirInput(1, true, bench.clock.now());
        bench.clock.advance(500ms);
        bench.poll.poll();
        QCOMPARE(arrived.size(), 3); // input 1 again: a new alarm of it
        bench.board.setPirInput(1, false, bench.clock.now());
        bench.board.setPirInput(2, false, bench.clock.now());
        bench.clock.advance(500ms);
        bench.poll.poll();
        bench.clock.advance(500ms);
        bench.poll.poll();
        QCOMPARE(ended.size(), 2);
        QCOMPARE(displayEnded.size(), 1);
        QVERIFY(bench.state.isAlarmClear());
    }

    void reportsTakenByExchangesKeepOneAlarmGoing_data() {
        QTest::addColumn<int>("replyDelayMs");
        QTest::newRow("board answering at once") << 0;
        QTest::newRow("board answering in 0.3 s") << 300;
    }

    // A jog in the middle of an alarm: its exchanges read the reports between the poll's ticks.
    void reportsTakenByExchangesKeepOneAlarmGoing() {
        QFETCH(int, replyDelayMs);
        SessionBoard bench;
        bench.board.setReplyDelay(std::chrono::milliseconds(replyDelayMs));
        QSignalSpy arrived(&bench.poll, &AlarmPoll::alarmArrived);
        QSignalSpy ended(&bench.poll, &AlarmPoll::inputEnded);
        QSignalSpy displayEnded(&bench.poll, &AlarmPoll::displayEnded);
        bench.board.setPirInput(3, true, bench.clock.now());
        Clock::Instant nextPoll = bench.clock.now() + 500ms;
        const Clock::Instant releaseAt = bench.clock.now() + 4s;
        int pan = 100;
        while (bench.clock.now() < releaseAt) {
            bench.link.SendCommand("A" + QByteArray::number(++pan % 200));
            bench.clock.advance(10ms);
            if (bench.clock.now() >= nextPoll) {
                bench.poll.poll();
                nextPoll += 500ms;
                QVERIFY(!bench.state.isAlarmClear());
            }
        }
        bench.board.setPirInput(3, false, bench.clock.now());
        bench.clock.advance(500ms);
        bench.poll.poll();
        bench.clock.advance(500ms);
        bench.poll.poll();
        QCOMPARE(arrived.size(), 1);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(displayEnded.size(), 1);
    }

    void arrivalIsNotReadWhileTheFinderHoldsThePortOrInsideAWait() {
        SessionBoard bench;
        AlarmArrivals& arrivals = bench.session.alarmArrivals();
        QSignalSpy arrived(&bench.poll, &AlarmPoll::alarmArrived);
        bench.poll.setPortHeld(true);
        bench.port.injectReceived("A4");
        arrivals.bytesArrived();
        QVERIFY(arrived.isEmpty());
        QVERIFY(bench.link.receivedAhead().held().isEmpty());
        bench.poll.setPortHeld(false);
        // Taken up again once the hold is over.
        QVERIFY(arrived.wait(1000));
        QCOMPARE(arrived.takeFirst().first().toInt(), 4);

        bench.poll.poll();
        bench.port.injectReceived("A3");
        // The notice reaches it inside a wait of the link (the window's event pump).
        QMetaObject::invokeMethod(&arrivals, &AlarmArrivals::bytesArrived, Qt::QueuedConnection);
        EventPump().pump();
        QVERIFY(arrived.isEmpty());
        QVERIFY(bench.link.receivedAhead().held().isEmpty());
        QVERIFY(arrived.wait(1000));
        QCOMPARE(arrived.takeFirst().first().toInt(), 3);
    }

    void portClosedAndOpenedAgainForgetsTheBytesReadAheadButNotTheReportHeard() {
        SessionBoard bench;
        bench.port.injectReceived("A2");
        bench.session.alarmArrivals().bytesArrived();
        QCOMPARE(bench.link.receivedAhead().held(), QByteArray("A2"));
        // Setup, Done: the window closes the port and opens it again.
        bench.session.port().close();
        QCOMPARE(bench.session.port().open(), PortOpenResult::Opened);
        QCOMPARE(bench.session.port().bytesWaiting(), 0);
        // The alarm was told as it arrived: the display shows it too.
        bench.poll.poll();
        QCOMPARE(bench.state.reportedInputs(), QList<int>{2});
        bench.poll.poll();
        QVERIFY(bench.state.isAlarmClear());
    }

    void historyStartsWhenTheReportArrivesAndEndsAtTheFirstQuietPoll() {
        SessionBoard bench;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("alarm-history.sqlite"));
        QSettings settings(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
        const QDateTime t0(QDate(2026, 12, 18), QTime(1, 0), Qt::UTC);
        const auto sinceStart = [&bench] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(bench.clock.now()).count();
        };
        {
            AlarmHistory history(path, settings, [&] { return t0.addMSecs(sinceStart()); });
            bench.session.recordAlarmsIn(history);
            bench.clock.advance(120ms);
            bench.port.injectReceived("A3");
            bench.session.alarmArrivals().bytesArrived();
            bench.clock.advance(380ms);
            bench.poll.poll(); // the display starts at this tick
            bench.clock.advance(500ms);
            bench.poll.poll(); // quiet: the display and the event end
            history.waitUntilWritten();
        }
        HistoryDatabase db(path);
        QVERIFY(db.open(HistoryDatabase::Purpose::Reading));
        QList<AlarmEvent> events;
        EventQuery(db.connection()).forEach({}, [&events](const AlarmEvent& event) {
            events.append(event);
            return true;
        });
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].started, t0.addMSecs(120));
        QCOMPARE(events[0].ended, std::optional<QDateTime>(t0.addMSecs(1000)));
        QCOMPARE(events[0].inputs, QList<int>{3});
    }

    // A board that died after an "A": the report never gets its digit, the display still ends.
    void reportWithoutItsDigitEndsAsAnUnusableOne() {
        SessionBoard bench;
        QSignalSpy ended(&bench.poll, &AlarmPoll::displayEnded);
        bench.port.injectReceived("OK\r\nA");
        bench.poll.poll();
        QVERIFY(!bench.state.isAlarmClear());
        bench.poll.poll(); // still no digit: an "A" naming no input
        QCOMPARE(bench.state.reportedInputs(), QList<int>{0});
        bench.poll.poll();
        QVERIFY(bench.state.isAlarmClear());
        QCOMPARE(ended.size(), 1);
    }

    void reportAnExchangeTookIsShownAtTheNextPoll() {
        SessionBoard bench;
        QSignalSpy arrived(&bench.poll, &AlarmPoll::alarmArrived);
        QSignalSpy ended(&bench.poll, &AlarmPoll::displayEnded);
        bench.port.injectReceived("A1");
        // The reply's reader takes the report with the reply, and hears it.
        QVERIFY(bench.relays.sendRelay(1, true));
        QCOMPARE(arrived.size(), 1);
        bench.poll.poll();
        QVERIFY(!bench.state.isAlarmClear());
        QCOMPARE(bench.state.reportedInputs(), QList<int>{1});
        QVERIFY(ended.isEmpty());
        bench.poll.poll();
        QCOMPARE(ended.size(), 1);
    }

    void reportedAlarmTakesThePrescribedRelaysAndTheQuietPollGivesThemBack() {
        SessionBoard bench;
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
        SessionBoard bench;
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

    void relayFromOutsideIsAlwaysSentAndTakenOnlyWhenAnswered() {
        SessionBoard bench;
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
};

QTEST_GUILESS_MAIN(TestAlarmPoll)
#include "tst_alarmpoll.moc"
