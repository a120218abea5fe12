// Teaching a node: the store command of each node, the position sent first, a silent or late
// board, the disconnected state and the drain.

#include "LinkBench.h"
#include "link/NodeTeaching.h"

#include <QtTest>

using namespace std::chrono_literals;

class TestNodeTeaching : public QObject {
    Q_OBJECT

private slots:
    void storeNodeSendsPositionThenItsStoreCommand_data() {
        QTest::addColumn<int>("node");
        QTest::addColumn<QByteArrayList>("sent");
        QTest::newRow("home") << 0 << QByteArrayList{"A225", "B40", "E"};
        QTest::newRow("step 8") << 8 << QByteArrayList{"A225", "B40", "P8"};
        QTest::newRow("alarm 1") << 9 << QByteArrayList{"A225", "B40", "T1"};
        QTest::newRow("alarm 4") << 12 << QByteArrayList{"A225", "B40", "T4"};
        QTest::newRow("sweep end 1") << 13 << QByteArrayList{"A225", "B40", "L0"};
        QTest::newRow("sweep end 2") << 14 << QByteArrayList{"A225", "B40", "L1"};
        QTest::newRow("position marker") << 15 << QByteArrayList{"A225", "B40"};
    }

    void storeNodeSendsPositionThenItsStoreCommand() {
        QFETCH(int, node);
        QFETCH(QByteArrayList, sent);
        LinkBench bench;
        NodeTeaching::StoreNode(bench.link, node, 30, 40);
        QCOMPARE(bench.board.receivedLines(), QList<QByteArray>(sent));
        QVERIFY(!bench.link.isDisconnected());
    }

    void silentBoardShowsDisconnectedAfterOneA() {
        LinkBench bench;
        bench.board.setSilent(true);
        const auto spent = bench.timed([&] { NodeTeaching::StoreNode(bench.link, 3, 30, 40); });
        QCOMPARE(bench.board.receivedLines(), QList<QByteArray>{"A225"});
        QVERIFY(bench.link.isDisconnected());
        QVERIFY(spent > 5s && spent < 5s + 10ms);
    }

    void replyAfterThreeSecondsCountsAsSilent() {
        LinkBench bench;
        bench.board.setReplyDelay(3500ms);
        NodeTeaching::StoreNode(bench.link, 3, 30, 40);
        QCOMPARE(bench.board.receivedLines(), QList<QByteArray>{"A225"});
        QVERIFY(bench.link.isDisconnected());
    }

    void anExchangeAnsweredWithinTheReplyWaitCounts_data() {
        QTest::addColumn<QByteArray>("board");
        QTest::addColumn<QByteArrayList>("sent");
        QTest::addColumn<bool>("disconnected");
        QTest::newRow("replies in one piece")
            << QByteArray("one piece") << QByteArrayList{"A225", "B40", "P3"} << false;
        // The first "B" ends on the rest of the reply to "A" and is repeated; the repetition's
        // reply comes 4 s later, within the reply wait.
        QTest::newRow("B answered after 4 s")
            << QByteArray("slow B") << QByteArrayList{"A225", "B40", "B40", "P3"} << false;
    }

    void anExchangeAnsweredWithinTheReplyWaitCounts() {
        QFETCH(QByteArray, board);
        QFETCH(QByteArrayList, sent);
        QFETCH(bool, disconnected);
        LinkBench bench;
        if (board == "one piece") {
            // A board behind an adapter that packs each reply into one packet: it has all
            // arrived when the first byte is seen, and nothing follows it.
            bench.board.setSilent(true);
            bench.port.onWrite = [&](QByteArrayView) {
                bench.port.injectReceived("OK\r\n");
            };
        } else {
            bench.port.onWrite = [&](QByteArrayView bytes) {
                if (bytes.startsWith("A")) // what follows "A" is answered 4 s late
                    bench.board.setReplyDelay(4000ms);
            };
        }
        NodeTeaching::StoreNode(bench.link, 3, 30, 40);
        QCOMPARE(bench.board.receivedLines(), QList<QByteArray>(sent));
        QCOMPARE(bench.link.isDisconnected(), disconnected);
    }

    void boardFallingSilentAfterAEndsTheBRepetition() {
        LinkBench bench;
        bench.port.onWrite = [&](QByteArrayView bytes) {
            if (bytes.startsWith("A")) // its reply is on its way already
                bench.board.setSilent(true);
        };
        const auto spent = bench.timed([&] { NodeTeaching::StoreNode(bench.link, 3, 30, 40); });
        // The first "B" returns at once on the rest of the reply to "A"; the second waits in vain.
        QCOMPARE(bench.board.receivedLines(), (QList<QByteArray>{"A225", "B40", "B40"}));
        QVERIFY(bench.link.isDisconnected());
        QVERIFY(spent > 5s && spent < 6s);
    }

    void disconnectedStateStillSendsTheStoreCommand() {
        LinkBench bench;
        bench.link.setDisconnected(true);
        NodeTeaching::StoreNode(bench.link, 5, 30, 40);
        QCOMPARE(bench.board.receivedLines(), QList<QByteArray>{"P5"});
    }

    void waitingInputIsDrainedFirst() {
        LinkBench bench;
        bench.port.injectReceived("A3");
        NodeTeaching::StoreNode(bench.link, 1, 30, 40);
        bench.clock.advance(10ms);
        QVERIFY(!bench.port.readAll().contains("A3"));
    }
};

QTEST_GUILESS_MAIN(TestNodeTeaching)
#include "tst_nodeteaching.moc"
