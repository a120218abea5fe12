// The state record read from the board's reply to "Q": which byte holds which field, the
// replies that cannot be a record, and what follows the record.

#include "link/StateRecord.h"

#include <QtTest>

namespace {

// A whole record whose byte n (1-based) holds `value(n)`.
template <typename Value> QByteArray recordOf(Value value) {
    // Sized in full beforehand because the loop assigns by index; byte n of the record sits at
    // index n - 1.
    QByteArray bytes(StateRecord::kBytes, '\0');
    for (int n = 1; n <= StateRecord::kBytes; ++n)
        bytes[n - 1] = static_cast<char>(value(n));
    return bytes;
}

// Every byte different, most of them above 127 (read as 0..255, never negative); mode 1.
QByteArray numberedRecord() {
    // Byte 2 is the mode and has to be a valid one, or parse would refuse the whole record. The
    // others run from 201 up to 246 for byte 46, so no two are equal and a field read from the
    // wrong place shows.
    return recordOf([](int n) { return n == 2 ? 1 : 200 + n; });
}

} // namespace

// Feeds StateRecord::parse with made-up replies. A reply is refused for being too short or for its
// mode byte, and bytes after the record change nothing.
class TestStateRecord : public QObject {
    Q_OBJECT

private slots:
    void eachFieldIsReadFromItsByte() {
        const std::optional<StateRecord> record = StateRecord::parse(numberedRecord());
        QVERIFY(record);
        // Follows the numbering of numberedRecord: byte(4) is 204, where a signed read would give
        // -52.
        const auto byte = [](int n) {
            return (200 + n) % 256;
        };
        QCOMPARE(record->mode, 1);
        QCOMPARE(record->panSpeed, byte(4));
        QCOMPARE(record->dwell, byte(5));
        QCOMPARE(record->responseMask, byte(6));
        QCOMPARE(record->nodeCount, byte(7));
        QCOMPARE(record->tiltSpeed, byte(10));
        // A point is two bytes, pan first and then tilt.
        QCOMPARE(record->sweepEnds[0], (StateRecord::BoardPoint{byte(11), byte(12)}));
        QCOMPARE(record->sweepEnds[1], (StateRecord::BoardPoint{byte(13), byte(14)}));
        // Node k starts at byte 21 + 2k: node 0 takes bytes 21 and 22, node 1 takes 23 and 24.
        for (int k = 0; k < StateRecord::kStoredNodes; ++k)
            QCOMPARE(record->nodes[k],
                     (StateRecord::BoardPoint{byte(21 + 2 * k), byte(22 + 2 * k)}));
    }

    void replyThatCannotBeARecordIsRefused_data() {
        QTest::addColumn<QByteArray>("reply");
        const QByteArray whole = numberedRecord();
        QByteArray mode3 = whole;
        mode3[1] = 3;
        QByteArray mode255 = whole;
        mode255[1] = static_cast<char>(255);
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("one byte short") << whole.first(StateRecord::kBytes - 1);
        // This reply is long enough, but the echo shifts the record by two and puts the carriage
        // return, 13, in the mode byte.
        QTest::newRow("the query's echo first") << QByteArray("Q\r") + whole;
        QTest::newRow("mode byte 3") << mode3;
        // Read as signed, 255 would be -1 and slip under an upper limit.
        QTest::newRow("mode byte 255") << mode255;
    }

    void replyThatCannotBeARecordIsRefused() {
        QFETCH(QByteArray, reply);
        QVERIFY(!StateRecord::parse(reply));
    }

    // The highest mode is a record; what follows byte 46 is no part of it.
    void recordIsItsFirstBytesWhateverFollows_data() {
        QTest::addColumn<QByteArray>("trailer");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("a report") << QByteArray("A3");
        QTest::newRow("a second record") << numberedRecord();
    }

    void recordIsItsFirstBytesWhateverFollows() {
        QFETCH(QByteArray, trailer);
        QByteArray record = numberedRecord();
        // The highest accepted value, the other side of the limit from the refused mode 3.
        record[1] = StateRecord::kHighestMode;
        const std::optional<StateRecord> alone = StateRecord::parse(record);
        QVERIFY(alone);
        QCOMPARE(alone->mode, StateRecord::kHighestMode);
        // Compares every field the record's equality covers, so a second record appended must not
        // replace the first.
        QCOMPARE(StateRecord::parse(record + trailer), alone);
    }

    void boardPanIsReversedOnTheMap_data() {
        QTest::addColumn<int>("boardPan");
        QTest::addColumn<int>("mapPan");
        QTest::newRow("left edge") << 255 << 0;
        QTest::newRow("right edge") << 0 << 255;
        QTest::newRow("inside") << 10 << 245;
    }

    void boardPanIsReversedOnTheMap() {
        QFETCH(int, boardPan);
        QFETCH(int, mapPan);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments. Only pan is mirrored, 10 becoming 245; tilt stays 20.
        QCOMPARE((StateRecord::BoardPoint{boardPan, 20}.mapPoint()), QPoint(mapPan, 20));
    }
};

QTEST_GUILESS_MAIN(TestStateRecord)
#include "tst_staterecord.moc"
