// The command exchange: what goes on the wire, how long SendCommand waits, who reads the
// reply, the command pause and the disconnected state.

#include "LinkBench.h"

#include <QSignalSpy>
#include <QtTest>

using namespace std::chrono_literals;

// Makes Clock::Duration known to Qt's metatype system, through which addColumn and QFETCH carry
// the wait columns. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Clock::Duration)

namespace {

// A wait that gives up measures one nanosecond more than kReplyWait, so time-outs are compared
// exactly and not within a range.
constexpr Clock::Duration kTimedOut = DeviceLink::kReplyWait + 1ns;

} // namespace

// Each test builds its own LinkBench, so no clock, port or board state passes from one test to the
// next. Time moves only on the bench's clock: SendCommand uses it up while waiting, timed()
// returns how much a call used, and advance() lets replies still on their way arrive. The wire,
// the bytes left waiting and the board's state are then checked separately.
class TestDeviceLink : public QObject {
    Q_OBJECT

private slots:
    void sendCommandWaitsAsTheCommandRequires_data() {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("disconnected");
        QTest::addColumn<Clock::Duration>("expectedWait");
        // The query costs no time whether or not the board answers, so its caller has to wait for
        // the record itself.
        QTest::newRow("Q to a board returns at once")
            << QByteArray("Q") << false << false << Clock::Duration(0);
        QTest::newRow("Q to a silent board returns at once")
            << QByteArray("Q") << true << false << Clock::Duration(0);
        // The exemption is for the upper-case letter alone; a silent board makes the difference
        // visible as a full time-out.
        QTest::newRow("lower-case q is waited for")
            << QByteArray("q") << true << false << kTimedOut;
        QTest::newRow("silent board costs the whole wait")
            << QByteArray("A10") << true << false << kTimedOut;
        QTest::newRow("answer ends the wait at its first byte")
            << QByteArray("M1") << false << false << Clock::Duration(BoardModel::kReplyLatency);
        // The board is silent here as well, so a zero wait can come only from the disconnected
        // state and not from a quick answer.
        QTest::newRow("disconnected is not waited for")
            << QByteArray("A10") << true << true << Clock::Duration(0);
    }

    void sendCommandWaitsAsTheCommandRequires() {
        QFETCH(QByteArray, command);
        QFETCH(bool, silent);
        QFETCH(bool, disconnected);
        QFETCH(Clock::Duration, expectedWait);
        LinkBench bench;
        bench.board.setSilent(silent);
        bench.link.setDisconnected(disconnected);

        QCOMPARE(bench.timed([&] { bench.link.SendCommand(command); }), expectedWait);
        // Holds for every row: the command is written with its closing carriage return even when
        // no reply is waited for.
        QCOMPARE(bench.port.wire(), command + '\r');
    }

    void queryLeavesTheRecordForItsCaller() {
        LinkBench bench;
        bench.link.SendCommand("Q");
        // The clock has not moved since the write, so nothing can have arrived yet. After
        // kReplyLatency the record is complete, which shows that SendCommand took no byte of it.
        QCOMPARE(bench.port.bytesWaiting(), 0);
        bench.clock.advance(BoardModel::kReplyLatency);
        QCOMPARE(bench.port.readAll(), bench.board.stateRecord());
    }

    void restOfAReplyIsLeftForTheNextReader() {
        LinkBench bench;
        bench.link.SendCommand("A10");
        // The exchange ended at the first byte of "OK\r\n", so part of that reply is still to be
        // read.
        QVERIFY(bench.link.byteWaitingAfterExchange());

        // The next exchange finds the rest of the first reply waiting, takes it and returns at
        // once; its own reply then waits in turn.
        QCOMPARE(bench.timed([&] { bench.link.SendCommand("B20"); }), Clock::Duration(0));
        bench.clock.advance(10ms);
        // Exactly one whole reply is left: the remains of the first were taken completely, and the
        // reply to "B20" was not touched.
        QCOMPARE(bench.port.readAll(), QByteArray("OK\r\n"));
    }

    void replyAfterTheWaitStaysWaiting() {
        LinkBench bench;
        // Six seconds is longer than the reply wait, so the command gives up first; the two
        // seconds added below carry the clock past the reply's arrival.
        bench.board.setReplyDelay(6000ms);
        QCOMPARE(bench.timed([&] { bench.link.SendCommand("M1"); }), kTimedOut);
        QCOMPARE(bench.port.bytesWaiting(), 0);
        bench.clock.advance(2s);
        QCOMPARE(bench.port.readAll(), QByteArray("OK\r\n"));
    }

    void disconnectedStateStillWritesEveryCommand() {
        LinkBench bench;
        bench.link.setDisconnected(true);
        const auto spent = bench.timed([&] {
            bench.link.SendCommand("A10");
            bench.link.SendCommand("B20");
            bench.link.SendCommand("E");
        });
        QCOMPARE(spent, Clock::Duration(0));
        QCOMPARE(bench.port.wire(), QByteArray("A10\rB20\rE\r"));
        // The board acted on all three lines: "E" stored the position set by "A10" and "B20" as
        // node 0.
        QCOMPARE(bench.board.state().nodes[0], (BoardPosition{10, 20}));
    }

    void closedPortBehavesAsASilentBoard() {
        LinkBench bench;
        bench.port.close();
        // A closed port does not shorten the wait. The command costs the full time-out although
        // nothing was written.
        QCOMPARE(bench.timed([&] { bench.link.SendCommand("A10"); }), kTimedOut);
        QVERIFY(bench.port.wire().isEmpty());
        QVERIFY(!bench.link.byteWaitingAfterExchange());
    }

    // The traffic monitor lists what went out, not what was meant to.
    void trafficListsOnlyWhatWasWritten() {
        LinkBench bench;
        QByteArrayList listed;
        connect(&bench.link.traffic(), &TrafficTap::sent, this,
                [&listed](const QByteArray& bytes) { listed << bytes; });
        bench.link.SendCommand("A10");
        // Only two of the four bytes of "B20\r" get through, so the tap must report "B2".
        bench.port.setWriteLimit(2); // a device that stalls part way
        bench.link.SendCommand("B20");
        // With a limit of zero nothing is accepted, and the tap must stay quiet and not report an
        // empty entry.
        bench.port.setWriteLimit(0);
        bench.link.SendCommand("E");
        // The limit is lifted before the port closes, so the closed port alone accounts for "G1"
        // not being listed.
        bench.port.setWriteLimit(std::nullopt);
        bench.port.close();
        bench.link.SendCommand("G1");
        QCOMPARE(listed, (QByteArrayList{"A10\r", "B2"}));
        QCOMPARE(bench.port.wire(), QByteArray("A10\rB2"));
    }

    void commandPauseFollowsItsSkipRule_data() {
        QTest::addColumn<DeviceLink::PauseRule>("rule");
        QTest::addColumn<bool>("disconnected");
        QTest::addColumn<Clock::Duration>("expectedPause");
        const Clock::Duration pause = DeviceLink::kCommandPause;
        // The pause is skipped for just one of the four combinations: a skippable pause while
        // disconnected.
        QTest::newRow("always, connected") << DeviceLink::PauseRule::Always << false << pause;
        QTest::newRow("always, disconnected") << DeviceLink::PauseRule::Always << true << pause;
        QTest::newRow("skippable, connected")
            << DeviceLink::PauseRule::SkipWhileDisconnected << false << pause;
        QTest::newRow("skippable, disconnected")
            << DeviceLink::PauseRule::SkipWhileDisconnected << true << Clock::Duration(0);
    }

    void commandPauseFollowsItsSkipRule() {
        QFETCH(DeviceLink::PauseRule, rule);
        QFETCH(bool, disconnected);
        QFETCH(Clock::Duration, expectedPause);
        LinkBench bench;
        bench.link.setDisconnected(disconnected);
        QCOMPARE(bench.timed([&] { bench.link.commandPause(rule); }), expectedPause);
    }

    void disconnectedStateSignalsOnlyItsChanges() {
        LinkBench bench;
        QSignalSpy spy(&bench.link, &DeviceLink::disconnectedChanged);
        // The link starts out connected, so this call changes nothing and must not signal. Of the
        // four calls only the second and the fourth change the state.
        bench.link.setDisconnected(false);
        bench.link.setDisconnected(true);
        bench.link.setDisconnected(true);
        bench.link.setDisconnected(false);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toBool(), true);
        QCOMPARE(spy.at(1).at(0).toBool(), false);
    }
};

QTEST_GUILESS_MAIN(TestDeviceLink)
#include "tst_devicelink.moc"
