// Reading alarm reports out of whatever the board sent: which reads are reports, and which
// name an input.

#include "link/AlarmReport.h"

#include <QtTest>

class TestAlarmReport : public QObject {
    Q_OBJECT

private slots:
    void readSaysWhetherAReportCameAndWhichInput_data() {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<int>("alarm"); // 0: no input named
        QTest::newRow("nothing") << QByteArray() << false << 0;
        QTest::newRow("a reply without A") << QByteArray("OK\r\n") << false << 0;
        QTest::newRow("lower-case a") << QByteArray("a2") << false << 0;
        QTest::newRow("input 1") << QByteArray("A1") << true << 1;
        QTest::newRow("input 4") << QByteArray("A4") << true << 4;
        QTest::newRow("after a reply") << QByteArray("OK\r\nA2") << true << 2;
        QTest::newRow("digit 0") << QByteArray("A0") << true << 0;
        QTest::newRow("digit 5") << QByteArray("A5") << true << 0;
        QTest::newRow("a letter after A") << QByteArray("AK") << true << 0;
        QTest::newRow("A last, its digit still coming") << QByteArray("OK\r\nA") << true << 0;
        QTest::newRow("two reports: the first counts") << QByteArray("A3A1") << true << 3;
        QTest::newRow("the first A is followed by another") << QByteArray("AA1") << true << 0;
    }

    void readSaysWhetherAReportCameAndWhichInput() {
        QFETCH(QByteArray, received);
        QFETCH(bool, reported);
        QFETCH(int, alarm);
        const AlarmReport::Reading reading = AlarmReport::read(received);
        QCOMPARE(reading.reported, reported);
        QCOMPARE(reading.alarm.value_or(0), alarm);
    }
};

QTEST_GUILESS_MAIN(TestAlarmReport)
#include "tst_alarmreport.moc"
