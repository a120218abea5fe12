// Which device each COM port number opens, and the one device file behind each of its names.

#include "platform/SerialDeviceMap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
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

#ifndef Q_OS_WIN
    // Names in a folder that stands in for /dev: "tty" is the device, the others lead to it or
    // to nothing. Each name given is relative to that folder; the device file expected too.
    void everyNameOfADeviceLeadsToItsFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the device") << "tty"
                                    << "tty";
        QTest::newRow("a link") << "by-id/usb-board"
                                << "tty";
        QTest::newRow("a link to a link") << "board"
                                          << "tty";
        QTest::newRow("a relative link") << "by-path/usb-1"
                                         << "tty";
        QTest::newRow("dangling link") << "gone" << QString();
        QTest::newRow("missing device") << "ttyUSB9" << QString();
    }

    void everyNameOfADeviceLeadsToItsFile() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QTemporaryDir dev;
        const QDir folder(dev.path());
        QVERIFY(folder.mkpath(QStringLiteral("by-id")) && folder.mkpath(QStringLiteral("by-path")));
        QFile device(folder.filePath(QStringLiteral("tty")));
        QVERIFY(device.open(QIODevice::WriteOnly));
        QVERIFY(QFile::link(device.fileName(), folder.filePath(QStringLiteral("by-id/usb-board"))));
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("by-id/usb-board")),
                            folder.filePath(QStringLiteral("board"))));
        QVERIFY(QFile::link(QStringLiteral("../tty"),
                            folder.filePath(QStringLiteral("by-path/usb-1"))));
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("ttyUSB8")),
                            folder.filePath(QStringLiteral("gone"))));
        const QString canonicalFolder = QFileInfo(dev.path()).canonicalFilePath();
        QCOMPARE(serialDeviceFile(folder.filePath(name)),
                 expected.isNull() ? QString() : canonicalFolder + u'/' + expected);
    }

    // As the serial port does, a bare name is one in /dev; a path relative to the working
    // folder says so with ./ or ../.
    void bareNameIsInDev() {
        QCOMPARE(serialDeviceFile(QStringLiteral("null")), QStringLiteral("/dev/null"));
        QCOMPARE(serialDeviceFile(QString()), QString());
        QTemporaryDir dir;
        QFile device(dir.filePath(QStringLiteral("null")));
        QVERIFY(device.open(QIODevice::WriteOnly));
        const QString before = QDir::currentPath();
        QDir::setCurrent(dir.path());
        const QString relative = serialDeviceFile(QStringLiteral("./null"));
        QDir::setCurrent(before);
        QCOMPARE(relative, QFileInfo(device).canonicalFilePath());
    }
#endif
};

QTEST_GUILESS_MAIN(TestSerialDeviceMap)
#include "tst_serialdevicemap.moc"
