// Which device each COM port number opens.

#include "platform/SerialDeviceMap.h"

#include <QtTest>

class TestSerialDeviceMap : public QObject {
    Q_OBJECT

private slots:
    void init() {
        for (int n = 0; n <= 5; ++n)
            qunsetenv(qPrintable(QStringLiteral("ORVANE_COM%1").arg(n)));
    }

    void portNumberMapsToDevice_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("expected");
#ifdef Q_OS_WIN
        QTest::newRow("COM1 default") << 1 << QString() << "COM1";
        QTest::newRow("COM4 default") << 4 << QString() << "COM4";
#else
        QTest::newRow("COM1 default") << 1 << QString() << "/dev/ttyS0";
        QTest::newRow("COM4 default") << 4 << QString() << "/dev/ttyS3";
#endif
        QTest::newRow("COM2 configured") << 2 << "/dev/pts/7"
                                         << "/dev/pts/7";
        QTest::newRow("port 0 none") << 0 << "/dev/pts/7" << QString();
        QTest::newRow("port 5 none") << 5 << "/dev/pts/7" << QString();
        QTest::newRow("negative none") << -1 << QString() << QString();
        // An empty variable is set all the same: it names no device, not the default one.
        QTest::newRow("COM1 set empty") << 1 << QStringLiteral("") << QString();
    }

    void portNumberMapsToDevice() {
        QFETCH(int, number);
        QFETCH(QString, configured);
        QFETCH(QString, expected);
        if (!configured.isNull())
            qputenv(qPrintable(QStringLiteral("ORVANE_COM%1").arg(number)),
                    configured.toLocal8Bit());
        QCOMPARE(serialDeviceForPort(number), expected);
    }
};

QTEST_GUILESS_MAIN(TestSerialDeviceMap)
#include "tst_serialdevicemap.moc"
