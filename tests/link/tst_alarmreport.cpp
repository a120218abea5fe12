// Reading alarm reports out of whatever the board sent, however the reads cut it: which bytes
// are reports, which input each names, and that a record answering "Q" is not read as reports.

#include "FakeSerialPort.h"
#include "link/AlarmReport.h"
#include "link/AlarmReportListener.h"
#include "link/StateRecord.h"
#include "platform/VirtualClock.h"

#include <QSignalSpy>
#include <QtTest>

using namespace std::chrono_literals;

class TestAlarmReport : public QObject {
    Q_OBJECT

private slots:
    void scannerFindsEveryReportInOrder_data() {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<QList<int>>("inputs"); // 0: a report naming no usable input
        QTest::addColumn<bool>("pending");
        QTest::newRow("nothing") << QByteArray() << QList<int>{} << false;
        QTest::newRow("a reply without A") << QByteArray("OK\r\n") << QList<int>{} << false;
        QTest::newRow("lower-case a") << QByteArray("a2") << QList<int>{} << false;
        QTest::newRow("input 1") << QByteArray("A1") << QList<int>{1} << false;
        QTest::newRow("after a reply") << QByteArray("OK\r\nA2") << QList<int>{2} << false;
        QTest::newRow("digit 0") << QByteArray("A0") << QList<int>{0} << false;
        QTest::newRow("digit 5") << QByteArray("A5") << QList<int>{0} << false;
        QTest::newRow("a letter after A") << QByteArray("AK") << QList<int>{0} << false;
        QTest::newRow("A last, its digit still coming")
            << QByteArray("OK\r\nA") << QList<int>{} << true;
        QTest::newRow("every input at once")
            << QByteArray("A1A2A3A4") << QList<int>{1, 2, 3, 4} << false;
        QTest::newRow("an A followed by another") << QByteArray("AA1") << QList<int>{0, 1} << false;
    }

    void scannerFindsEveryReportInOrder() {
        QFETCH(QByteArray, received);
        QFETCH(QList<int>, inputs);
        QFETCH(bool, pending);
        AlarmReport::Scanner whole;
        QCOMPARE(whole.scan(received), inputs);
        QCOMPARE(whole.isPending(), pending);
        // Byte by byte, as a slow line delivers it: the same reports.
        AlarmReport::Scanner bytewise;
        QList<int> found;
        for (const char byte : received)
            found += bytewise.scan(QByteArrayView(&byte, 1));
        QCOMPARE(found, inputs);
        QCOMPARE(bytewise.isPending(), pending);
    }

    void listenerHearsWhateverReaderTakesTheBytesAndSkipsTheRecord() {
        BoardModel board;
        VirtualClock clock;
        FakeSerialPort device(board, clock);
        device.setDevice(QStringLiteral("/dev/ttyS0"));
        device.open();
        AlarmReportListener listener(device, clock);
        QSignalSpy heard(&listener, &AlarmReportListener::reportHeard);

        device.injectReceived("OK\r\nA");
        QCOMPARE(listener.readAll(), QByteArray("OK\r\nA"));
        QVERIFY(heard.isEmpty());
        QVERIFY(listener.isReportPending());
        device.injectReceived("2A1A2");
        listener.readAll();
        QCOMPARE(heard.size(), 3);                          // said for every report
        QCOMPARE(listener.takeHeard(), (QList<int>{2, 1})); // each input once, in order
        QVERIFY(listener.takeHeard().isEmpty());

        // The record answering "Q" holds data bytes 65 ("A") and 49 ("1"): no report. A report
        // right after it is one.
        heard.clear();
        QByteArray record(StateRecord::kBytes, '\x02');
        record[10] = 'A';
        record[11] = '1';
        listener.expectRecord(StateRecord::kBytes, 3s);
        device.injectReceived(record.first(20));
        listener.readAll();
        device.injectReceived(record.sliced(20) + "\r\nA3");
        listener.readAll();
        QCOMPARE(listener.takeHeard(), QList<int>{3});
        QCOMPARE(heard.size(), 1);

        // A record that never came: once its wait is over, reports are heard again.
        listener.expectRecord(StateRecord::kBytes, 3s);
        clock.advance(3001ms);
        device.injectReceived("A4");
        listener.readAll();
        QCOMPARE(listener.takeHeard(), QList<int>{4});

        // A port opened afresh forgets a report split by the close.
        device.injectReceived("A");
        listener.readAll();
        listener.close();
        listener.open();
        device.injectReceived("2");
        listener.readAll();
        QVERIFY(listener.takeHeard().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAlarmReport)
#include "tst_alarmreport.moc"
