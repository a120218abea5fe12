// Which device each COM port number opens (the environment, the operator's choice, the
// default), the one device file behind each of its names, and the adapters found by name.

#include "platform/ComPortChoices.h"
#include "platform/SerialAdapters.h"
#include "platform/SerialDeviceMap.h"

#include <QDir>
#include <QFile>
#include <QSettings>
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
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("expected");
        const QString adapter = QStringLiteral("/dev/serial/by-id/usb-adapter-if00-port0");
#ifdef Q_OS_WIN
        QTest::newRow("COM1 default") << 1 << QString() << QString() << "COM1";
        QTest::newRow("COM4 default") << 4 << QString() << QString() << "COM4";
#else
        QTest::newRow("COM1 default") << 1 << QString() << QString() << "/dev/ttyS0";
        QTest::newRow("COM4 default") << 4 << QString() << QString() << "/dev/ttyS3";
#endif
        QTest::newRow("COM2 configured") << 2 << "/dev/pts/7" << QString() << "/dev/pts/7";
        QTest::newRow("COM3 chosen") << 3 << QString() << adapter << adapter;
        // The environment is the deliberate override of a run (scripts, the simulator).
        QTest::newRow("COM3 configured over chosen")
            << 3 << "/dev/pts/7" << adapter << "/dev/pts/7";
        QTest::newRow("port 0 none") << 0 << "/dev/pts/7" << QString() << QString();
        QTest::newRow("port 5 none") << 5 << "/dev/pts/7" << adapter << QString();
        QTest::newRow("negative none") << -1 << QString() << QString() << QString();
        // An empty variable is set all the same: it names no device, not the default one.
        QTest::newRow("COM1 set empty") << 1 << QStringLiteral("") << adapter << QString();
    }

    void portNumberMapsToDevice() {
        QFETCH(int, number);
        QFETCH(QString, configured);
        QFETCH(QString, chosen);
        QFETCH(QString, expected);
        if (!configured.isNull())
            qputenv(qPrintable(QStringLiteral("ORVANE_COM%1").arg(number)),
                    configured.toLocal8Bit());
        QCOMPARE(serialDeviceForPort(number, chosen), expected);
    }

    // A choice is kept per port in the settings store, read back by the next run; an empty
    // one gives the port its default device back.
    void choicesAreKeptPerPort() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("prefs.ini"));
        const QString adapter = QStringLiteral("/dev/serial/by-id/usb-adapter-if00-port0");
        {
            QSettings settings(file, QSettings::IniFormat);
            ComPortChoices choices(settings);
            choices.choose(2, adapter);
            choices.choose(3, QStringLiteral("/dev/ttyACM0"));
            choices.choose(3, QString());
            choices.choose(5, adapter);
        }
        QSettings settings(file, QSettings::IniFormat);
        const ComPortChoices choices(settings);
        QCOMPARE(choices.chosenDevice(2), adapter);
        QCOMPARE(choices.deviceFor(2), adapter);
        QCOMPARE(choices.chosenDevice(3), QString());
        QCOMPARE(choices.deviceFor(3), defaultSerialDevice(3));
        QCOMPARE(choices.chosenDevice(5), QString());
        QCOMPARE(settings.allKeys(), QStringList{QStringLiteral("ports/com2")});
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

    // A stand-in for /dev/serial/by-id: two adapters plugged in, one unplugged (its link
    // dangles); each found one names its link and the device it leads to now.
    void adaptersAreFoundByTheirLinks() {
        QTemporaryDir dev;
        const QDir folder(dev.path());
        QVERIFY(folder.mkpath(QStringLiteral("serial/by-id")));
        for (const char* tty : {"ttyUSB0", "ttyACM1"}) {
            QFile device(folder.filePath(QLatin1StringView(tty)));
            QVERIFY(device.open(QIODevice::WriteOnly));
        }
        const QString byId = folder.filePath(QStringLiteral("serial/by-id"));
        QVERIFY(
            QFile::link(QStringLiteral("../../ttyUSB0"), byId + QStringLiteral("/usb-B-port0")));
        QVERIFY(QFile::link(QStringLiteral("../../ttyACM1"), byId + QStringLiteral("/usb-A-if00")));
        QVERIFY(QFile::link(QStringLiteral("../../ttyUSB7"), byId + QStringLiteral("/usb-C-gone")));

        const QList<SerialAdapter> adapters = detectSerialAdapters(byId);
        const QString canonical = QFileInfo(dev.path()).canonicalFilePath();
        QCOMPARE(adapters.size(), 2);
        QCOMPARE(adapters[0].name, QStringLiteral("usb-A-if00"));
        QCOMPARE(adapters[0].path, byId + QStringLiteral("/usb-A-if00"));
        QCOMPARE(adapters[0].deviceFile, canonical + QStringLiteral("/ttyACM1"));
        QCOMPARE(adapters[1].name, QStringLiteral("usb-B-port0"));
        QCOMPARE(adapters[1].deviceFile, canonical + QStringLiteral("/ttyUSB0"));
        QVERIFY(detectSerialAdapters(folder.filePath(QStringLiteral("none"))).isEmpty());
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
