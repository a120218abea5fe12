// The simulated board: what it stores from commands, how it answers, its PIR reports, its
// fault modes and its control channel.

#include "sim/BoardControl.h"
#include "sim/BoardModel.h"

#include <QtTest>

using namespace std::chrono_literals;
using Instant = BoardModel::Instant;

namespace {

// Fields are counted from 1, so field 46 is the byte at index 45. The cast through unsigned char
// keeps a stored 200 from coming out as a negative number.
unsigned recordField(const QByteArray& record, int field) {
    return static_cast<unsigned char>(record.at(field - 1));
}

} // namespace

// No test shares a board with another, and time is passed in as an Instant, so waits of many
// seconds cost no wall time.
class TestBoardModel : public QObject {
    Q_OBJECT

private slots:
    void recordHoldsWhatTheCommandsStored() {
        BoardModel board;
        // A and B set the position that P, L, T and E then store. Because A7 and B8 come after P3
        // and L1, step node 3 and sweep end 2 must still read 200 and 50: storing copies the
        // position.
        board.receive("M2\rS77\rU66\rW9\rR5\rN6\rA200\rB50\rP3\rL1\rA7\rB8\rT4\rE\r", Instant(0));
        const QByteArray record = board.stateRecord();
        QCOMPARE(record.size(), 46);
        QCOMPARE(recordField(record, 2), 2u);
        QCOMPARE(recordField(record, 4), 77u);
        QCOMPARE(recordField(record, 5), 9u);
        QCOMPARE(recordField(record, 6), 5u);
        QCOMPARE(recordField(record, 7), 6u);
        QCOMPARE(recordField(record, 10), 66u);
        QCOMPARE(recordField(record, 13), 200u); // sweep end 2 ("L1")
        QCOMPARE(recordField(record, 14), 50u);
        // Node n takes fields 21 + 2n and 22 + 2n: step node 3 lies at 27 and 28, home is node 0
        // at 21 and 22, and alarm node 4 is node 12 at 45 and 46, the end of the record.
        QCOMPARE(recordField(record, 21 + 2 * 3), 200u); // step node 3
        QCOMPARE(recordField(record, 22 + 2 * 3), 50u);
        QCOMPARE(recordField(record, 21 + 2 * 12), 7u); // alarm node 4 ("T4")
        QCOMPARE(recordField(record, 22 + 2 * 12), 8u);
        QCOMPARE(recordField(record, 21), 7u); // home ("E")
        QCOMPARE(recordField(record, 22), 8u);
        for (int unused : {1, 3, 8, 9, 15, 16, 17, 18, 19, 20})
            QCOMPARE(recordField(record, unused), 0u);
    }

    void goToMovesTheHeadToAStoredNode() {
        BoardModel board;
        // P5 stores (1, 2), A3 and B4 move the head away, and G5 has to bring it back. E then
        // saves the head's position as home, so node 0 would read (3, 4) if G5 had not moved it.
        board.receive("A1\rB2\rP5\rA3\rB4\rG5\rE\r", Instant(0));
        QCOMPARE(board.state().nodes[0], (BoardPosition{1, 2}));
    }

    // PIR reports are an A followed by the input number, so a reply holding that letter could be
    // taken for an alarm. Taking the output at 1 s covers both parts of a move reply.
    void repliesNeverHoldTheLetterA() {
        BoardModel board;
        for (const char* command : {"A10", "B20", "C1", "D0", "E", "G3", "L0", "M1", "N4", "P2",
                                    "R3", "S5", "T1", "U6", "W7", "X", "a1"}) {
            board.receive(QByteArray(command) + '\r', Instant(0));
            const QByteArray reply = board.takeOutput(Instant(1s));
            QVERIFY2(!reply.isEmpty(), command);
            QVERIFY2(!reply.contains('A'), command);
        }
    }

    // takeOutput() hands over only what is due, so taking the first part at kReplyLatency leaves
    // the second scheduled kReplyPartGap later, where nextOutputAt() then points.
    void moveRepliesComeInTwoParts() {
        BoardModel board;
        board.receive("A10\r", Instant(0));
        QCOMPARE(board.nextOutputAt(), std::optional<Instant>(BoardModel::kReplyLatency));
        const QByteArray first = board.takeOutput(BoardModel::kReplyLatency);
        QVERIFY(!first.isEmpty());
        QCOMPARE(board.nextOutputAt(),
                 std::optional<Instant>(BoardModel::kReplyLatency + BoardModel::kReplyPartGap));
        QVERIFY(!board.takeOutput(Instant(1s)).isEmpty());
    }

    void echoingLineSendsTheCommandBackBeforeTheReply() {
        BoardModel board;
        board.setEcho(true);
        board.receive("B9\r", Instant(0));
        QCOMPARE(board.takeOutput(Instant(0)), QByteArray("B9\r"));
        // Silence does not withdraw the B reply already scheduled. An echo of Q would be due at 0
        // and come ahead of it, so output that starts with OK shows that silence stops the echo
        // too.
        board.setSilent(true);
        board.receive("Q\r", Instant(0));
        QVERIFY(board.takeOutput(Instant(1s)).startsWith("OK")); // the B reply only
    }

    void wholeRepliesComeInOnePiece() {
        BoardModel board;
        board.setWholeReplies(true);
        board.receive("A10\r", Instant(0));
        QCOMPARE(board.takeOutput(BoardModel::kReplyLatency), QByteArray("OK\r\n"));
        QCOMPARE(board.nextOutputAt(), std::nullopt);
    }

    void raisedPirInputIsReportedEvery200ms() {
        BoardModel board;
        board.setPirInput(2, true, Instant(0));
        QCOMPARE(board.takeOutput(Instant(0)), QByteArray("A2"));
        QCOMPARE(board.takeOutput(Instant(199ms)), QByteArray());
        QCOMPARE(board.takeOutput(Instant(200ms)), QByteArray("A2"));
        // Input 4 joins the running 200 ms beat instead of reporting at 250 ms: with a beat of its
        // own, its A4 would come before the A2 of 400 ms.
        board.setPirInput(4, true, Instant(250ms));
        QCOMPARE(board.takeOutput(Instant(400ms)), QByteArray("A2A4"));
        board.setPirInput(2, false, Instant(450ms));
        board.setPirInput(4, false, Instant(450ms));
        QCOMPARE(board.takeOutput(Instant(10s)), QByteArray());
        QCOMPARE(board.nextOutputAt(), std::nullopt);
    }

    void faultModesChangeWhatIsSent() {
        BoardModel board;
        board.setShortRecord(true);
        board.receive("Q\r", Instant(0));
        QCOMPARE(board.takeOutput(Instant(1s)).size(), 45);

        board.setReplyDelay(500ms);
        // Received at 1 s with a 500 ms delay, the command is still unanswered at 1.500 s and
        // fully answered at 1.501 s: the reply takes longer than the set delay, but by 1 ms at
        // most.
        board.receive("M0\r", Instant(1s));
        QCOMPARE(board.takeOutput(Instant(1s + 500ms)), QByteArray());
        QCOMPARE(board.takeOutput(Instant(1s + 501ms)), QByteArray("OK\r\n"));

        board.setSilent(true);
        board.receive("M1\r", Instant(2s));
        board.setPirInput(1, true, Instant(2s));
        QCOMPARE(board.takeOutput(Instant(20s)), QByteArray());
        QCOMPARE(board.state().mode, 1); // a silent board still obeys

        board.setSilent(false);
        // Lowered before the flood so that no A1 reports mix with the noise. The flood then runs
        // for one second, which makes its size the rate in bytes per second.
        board.setPirInput(1, false, Instant(20s));
        board.setFlood(true, Instant(20s));
        const QByteArray noise = board.takeOutput(Instant(21s));
        QVERIFY(noise.size() >= 950 && noise.size() <= 960); // the line's pace
        QVERIFY(noise.count('A') > 100);
    }

    void overlongLineIsDiscardedWhole() {
        BoardModel board;
        // The first line has 41 characters. Cutting it short would still store a speed made of
        // nines; instead it is neither obeyed nor listed, and its carriage return lets S7 start
        // afresh.
        board.receive("S" + QByteArray(40, '9') + "\rS7\r", Instant(0));
        QCOMPARE(board.state().panSpeed, 7);
        QCOMPARE(board.receivedLines(), QList<QByteArray>{"S7"});
    }

    // In each row a refused line carries Action::None, so a mistyped command must not hang up or
    // quit.
    void controlChannelCommands_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("action");
        QTest::newRow("pir on") << "pir 3 on" << true << int(BoardControl::Action::None);
        QTest::newRow("pir without state") << "pir 3" << false << int(BoardControl::Action::None);
        QTest::newRow("pir out of range") << "pir 5 on" << false << int(BoardControl::Action::None);
        QTest::newRow("silent") << "silent on" << true << int(BoardControl::Action::None);
        QTest::newRow("slow") << "slow 3500" << true << int(BoardControl::Action::None);
        QTest::newRow("slow negative") << "slow -1" << false << int(BoardControl::Action::None);
        QTest::newRow("short record")
            << "short-record on" << true << int(BoardControl::Action::None);
        QTest::newRow("record ending")
            << "record-crlf on" << true << int(BoardControl::Action::None);
        QTest::newRow("record ending without state")
            << "record-crlf" << false << int(BoardControl::Action::None);
        QTest::newRow("flood") << "  flood   off " << true << int(BoardControl::Action::None);
        QTest::newRow("echo") << "echo on" << true << int(BoardControl::Action::None);
        QTest::newRow("whole replies")
            << "whole-replies off" << true << int(BoardControl::Action::None);
        QTest::newRow("record field")
            << "record-field 2 7" << true << int(BoardControl::Action::None);
        QTest::newRow("record field off")
            << "record-field 46 off" << true << int(BoardControl::Action::None);
        // Fields run up to 46, the record's size, so 47 is the first one refused.
        QTest::newRow("record field beyond")
            << "record-field 47 1" << false << int(BoardControl::Action::None);
        QTest::newRow("state") << "state" << true << int(BoardControl::Action::None);
        QTest::newRow("mode") << "mode 2" << true << int(BoardControl::Action::None);
        QTest::newRow("mode the board lacks")
            << "mode 3" << false << int(BoardControl::Action::None);
        QTest::newRow("received") << "received" << true << int(BoardControl::Action::None);
        QTest::newRow("hangup later")
            << "hangup-after 500" << true << int(BoardControl::Action::HangUpLater);
        QTest::newRow("hangup later, no time")
            << "hangup-after soon" << false << int(BoardControl::Action::None);
        QTest::newRow("hangup") << "hangup" << true << int(BoardControl::Action::HangUp);
        QTest::newRow("quit") << "quit" << true << int(BoardControl::Action::Quit);
        QTest::newRow("unknown") << "explode" << false << int(BoardControl::Action::None);
    }

    void controlChannelCommands() {
        QFETCH(QString, line);
        QFETCH(bool, accepted);
        QFETCH(int, action);
        BoardModel board;
        BoardControl control(board);
        // Quit and hangup do not act here: the test lives on and reads the action from the
        // outcome, which leaves carrying it out to the caller.
        const auto outcome = control.execute(line, Instant(0));
        QCOMPARE(!outcome.reply.startsWith(u"error"), accepted);
        QCOMPARE(int(outcome.action), action);
    }

    void controlChannelReachesTheBoard() {
        BoardModel board;
        BoardControl control(board);
        control.execute(u"pir 3 on", Instant(0));
        control.execute(u"slow 3500", Instant(0));
        QVERIFY(board.isPirActive(3));
        QCOMPARE(board.replyDelay(), 3500ms);
        QVERIFY(control.execute(u"state", Instant(0)).reply.contains(u"pir raised [3]"));

        // The record's CR LF comes in the same reply, right after the 46 bytes.
        control.execute(u"pir 3 off", Instant(0));
        // A delay of 3500 ms would hold the record back past the take at 1 s, and a raised input 3
        // would add its A3 reports, so both are reset first.
        control.execute(u"slow 0", Instant(0));
        control.execute(u"record-crlf on", Instant(0));
        board.receive("Q\r", Instant(0));
        QCOMPARE(board.takeOutput(Instant(1s)), board.stateRecord() + "\r\n");
        control.execute(u"record-crlf off", Instant(1s));
        board.receive("Q\r", Instant(1s));
        QCOMPARE(board.takeOutput(Instant(2s)), board.stateRecord());
    }

    void receivedListsTheLinesSinceLastAskedAndModeSendsNothing() {
        BoardModel board;
        BoardControl control(board);
        control.execute(u"mode 2", Instant(0));
        QCOMPARE(board.state().mode, 2);
        QVERIFY(board.takeOutput(Instant(1'000'000'000)).isEmpty());
        // Asking empties the list. The first answer is bare because mode 2 came over the control
        // channel and not the serial line, the second names Q and G0, and the third is bare again.
        QCOMPARE(control.execute(u"received", Instant(0)).reply, QStringLiteral("received: "));
        board.receive("Q\rG0\r", Instant(0));
        QCOMPARE(control.execute(u"received", Instant(0)).reply, QStringLiteral("received: Q G0"));
        QCOMPARE(control.execute(u"received", Instant(0)).reply, QStringLiteral("received: "));
    }
};

QTEST_GUILESS_MAIN(TestBoardModel)
#include "tst_boardmodel.moc"
