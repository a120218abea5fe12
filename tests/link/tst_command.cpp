// The command lines the board is sent, built from their arguments.

#include "link/Command.h"

#include <QtTest>

// Checks the Command builders by value: each returns finished bytes or no command, and nothing is
// sent, so the expected lines carry no carriage return. Qt Test runs a test function once per row
// of the function with the same name plus _data, and the test fetches the columns by name. A
// column name therefore has to match the QFETCH variable.
class TestCommand : public QObject {
    Q_OBJECT

private slots:
    // The builders run while the rows are being added, so the test function only compares finished
    // bytes.
    void buildsTheBoardsCommandLines_data() {
        QTest::addColumn<QByteArray>("built");
        QTest::addColumn<QByteArray>("expected");
        // Pan is mirrored as 255 minus the argument: 0 gives 255, 30 gives 225, 250 gives 5. Tilt
        // goes out unchanged.
        QTest::newRow("pan left edge is board 255") << Command::panTo(0) << QByteArray("A255");
        QTest::newRow("pan right edge is board 0") << Command::panTo(255) << QByteArray("A0");
        QTest::newRow("pan 30 is board 225") << Command::panTo(30) << QByteArray("A225");
        QTest::newRow("pan 250 has no leading zero") << Command::panTo(250) << QByteArray("A5");
        QTest::newRow("tilt unchanged") << Command::tiltTo(0) << QByteArray("B0");
        QTest::newRow("tilt 127") << Command::tiltTo(127) << QByteArray("B127");
        QTest::newRow("relay 1 on") << Command::relay(1, true) << QByteArray("C1");
        QTest::newRow("relay 1 off") << Command::relay(1, false) << QByteArray("C0");
        QTest::newRow("relay 2 on") << Command::relay(2, true) << QByteArray("D1");
        QTest::newRow("relay 2 off") << Command::relay(2, false) << QByteArray("D0");
        QTest::newRow("mode") << Command::mode(2) << QByteArray("M2");
        QTest::newRow("node count") << Command::nodeCount(u"8") << QByteArray("N8");
        QTest::newRow("query") << Command::query() << QByteArray("Q");
        QTest::newRow("response mask") << Command::responseMask(255) << QByteArray("R255");
        // Text arguments are passed through as typed, so 12.5 keeps its fraction.
        QTest::newRow("pan speed as typed") << Command::panSpeed(u"12.5") << QByteArray("S12.5");
        QTest::newRow("tilt speed") << Command::tiltSpeed(u"200") << QByteArray("U200");
        QTest::newRow("dwell") << Command::dwell(u"1") << QByteArray("W1");
    }

    void buildsTheBoardsCommandLines() {
        QFETCH(QByteArray, built);
        QFETCH(QByteArray, expected);
        QCOMPARE(built, expected);
    }

    // Nodes 1 to 8 store as P and the node number, 9 to 12 as T and node minus 8, 13 and 14 as L
    // and node minus 13. Go-to uses the node number itself and ends at 12.
    void storeAndGoToCommandsFollowTheNodeTable_data() {
        QTest::addColumn<int>("node");
        QTest::addColumn<QByteArray>("store");
        QTest::addColumn<QByteArray>("goTo");
        QTest::newRow("home") << 0 << QByteArray("E") << QByteArray("G0");
        QTest::newRow("step 1") << 1 << QByteArray("P1") << QByteArray("G1");
        QTest::newRow("step 8") << 8 << QByteArray("P8") << QByteArray("G8");
        QTest::newRow("alarm 1") << 9 << QByteArray("T1") << QByteArray("G9");
        QTest::newRow("alarm 4") << 12 << QByteArray("T4") << QByteArray("G12");
        QTest::newRow("sweep end 1") << 13 << QByteArray("L0") << QByteArray();
        QTest::newRow("sweep end 2") << 14 << QByteArray("L1") << QByteArray();
        QTest::newRow("position marker") << 15 << QByteArray() << QByteArray();
        QTest::newRow("outside the table") << -1 << QByteArray() << QByteArray();
    }

    void storeAndGoToCommandsFollowTheNodeTable() {
        QFETCH(int, node);
        QFETCH(QByteArray, store);
        QFETCH(QByteArray, goTo);
        // An absent command becomes an empty array, which is how the table writes "no command".
        QCOMPARE(Command::storeNode(node).value_or(QByteArray()), store);
        QCOMPARE(Command::goToNode(node).value_or(QByteArray()), goTo);
    }
};

QTEST_GUILESS_MAIN(TestCommand)
#include "tst_command.moc"
