// The real serial port against the board simulator on a pseudo-terminal: an exchange, the
// state record, unasked PIR reports, the ways opening fails, and a device that vanishes.

#include "SimulatorProcess.h"
#include "link/Command.h"
#include "link/DeviceLink.h"
#include "link/TrafficTap.h"
#include "platform/QtSerialPort.h"
#include "platform/SteadyClock.h"
#include "sim/PseudoTerminal.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

constexpr int kRecordBytes = 46;

// Collects what arrives on `port` for `duration`.
QByteArray collect(SerialPort& port, std::chrono::milliseconds duration) {
    QByteArray received;
    const QDeadlineTimer deadline(duration);
    while (!deadline.hasExpired()) {
        port.waitForBytes(deadline.remainingTimeAsDuration());
        received += port.readAll();
    }
    return received;
}

QByteArray readRecord(SerialPort& port) {
    const QDeadlineTimer deadline(3s);
    while (port.bytesWaiting() < kRecordBytes && !deadline.hasExpired())
        port.waitForBytes(deadline.remainingTimeAsDuration());
    return port.readAll();
}

} // namespace

class TestRealPort : public QObject {
    Q_OBJECT

private:
    SimulatorProcess m_simulator;

    QString board() const { return m_simulator.devicePath(); }

private slots:
    void init() { QVERIFY(m_simulator.start()); }

    void cleanup() { m_simulator.stop(); }

    void commandsReachTheBoardAndAreAnswered() {
        QtSerialPort port;
        SteadyClock clock;
        DeviceLink link(port, clock);
        port.setDevice(board());
        QCOMPARE(port.open(), PortOpenResult::Opened);

        QElapsedTimer timer;
        timer.start();
        link.SendCommand(Command::panTo(245));
        link.SendCommand(Command::tiltTo(20));
        link.SendCommand(*Command::storeNode(0));
        QVERIFY2(timer.elapsed() < 1000, "an answering board must not cost the reply wait");

        collect(port, 50ms); // the rest of the replies
        link.SendCommand(Command::query());
        const QByteArray record = readRecord(port);
        QCOMPARE(record.size(), kRecordBytes);
        QCOMPARE(static_cast<unsigned char>(record.at(20)), 10); // home pan, board value
        QCOMPARE(static_cast<unsigned char>(record.at(21)), 20); // home tilt
    }

    void raisedPirInputArrivesUnasked() {
        QtSerialPort port;
        port.setDevice(board());
        QCOMPARE(port.open(), PortOpenResult::Opened);
        QCOMPARE(m_simulator.control(QStringLiteral("pir 2 on")), QStringLiteral("ok"));
        const QByteArray received = collect(port, 700ms);
        QVERIFY2(received.count("A2") >= 3, received.constData());
        QCOMPARE(received.count("A2") * 2, received.size());
    }

    void openingFailuresAreToldApart() {
        QtSerialPort first;
        first.setDevice(board());
        QCOMPARE(first.open(), PortOpenResult::Opened);

        QtSerialPort second;
        second.setDevice(board());
        QCOMPARE(second.open(), PortOpenResult::HeldByOther);
        QVERIFY(!second.isOpen());

        second.setDevice(QStringLiteral("/dev/orvane-no-such-device"));
        QCOMPARE(second.open(), PortOpenResult::NotPresent);
        second.setDevice(QString());
        QCOMPARE(second.open(), PortOpenResult::NotPresent);

        first.close();
        second.setDevice(board());
        QCOMPARE(second.open(), PortOpenResult::Opened);
    }

    // One device has one lock, whichever of its names opens it: a symbolic link (as under
    // /dev/serial/by-id) and the device itself.
    void deviceHeldUnderOneNameIsHeldUnderEvery_data() {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("other");
        QTest::newRow("link, then device") << "link"
                                           << "device";
        QTest::newRow("device, then link") << "device"
                                           << "link";
        QTest::newRow("link, then link to it") << "link"
                                               << "second link";
    }

    void deviceHeldUnderOneNameIsHeldUnderEvery() {
        QFETCH(QString, holder);
        QFETCH(QString, other);
        QTemporaryDir dir;
        const QMap<QString, QString> names{
            {QStringLiteral("device"), m_simulator.devicePath()},
            {QStringLiteral("link"), dir.filePath(QStringLiteral("usb-board"))},
            {QStringLiteral("second link"), dir.filePath(QStringLiteral("board"))}};
        QVERIFY(QFile::link(names["device"], names["link"]));
        QVERIFY(QFile::link(names["link"], names["second link"]));

        QtSerialPort first;
        first.setDevice(names[holder]);
        QCOMPARE(first.open(), PortOpenResult::Opened);
        QtSerialPort second;
        second.setDevice(names[other]);
        QCOMPARE(second.open(), PortOpenResult::HeldByOther);
        first.close();
        QCOMPARE(second.open(), PortOpenResult::Opened);
    }

    // A link whose device is gone (an adapter unplugged, its by-id link left) names no port.
    void danglingLinkIsNotPresent() {
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("usb-board"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("ttyUSB9")), link));
        QtSerialPort port;
        port.setDevice(link);
        QCOMPARE(port.open(), PortOpenResult::NotPresent);
        QVERIFY(!port.isOpen());
    }

    void vanishedDeviceClosesThePort() {
        QtSerialPort port;
        port.setDevice(board());
        QCOMPARE(port.open(), PortOpenResult::Opened);
        QCOMPARE(m_simulator.control(QStringLiteral("hangup")), QStringLiteral("hanging up"));
        QVERIFY(m_simulator.waitForExit(5000));

        QVERIFY(!port.waitForBytes(200ms));
        QVERIFY(!port.isOpen());
        port.write("A1\r"); // dropped, no error
        QCOMPARE(port.readAll(), QByteArray());
    }

    // A device that sends without pause (a USB adapter ignores the baud rate) keeps Qt's read
    // buffer full; commands must go out all the same, and be listed as sent.
    void commandsGoOutWhileADeviceFloods() {
        PseudoTerminal device;
        QVERIFY(device.open().isEmpty());
        QtSerialPort port;
        TrafficTap tap(port);
        QByteArray listed;
        connect(&tap, &TrafficTap::sent, this, [&listed](const QByteArray& b) { listed += b; });
        port.setDevice(device.devicePath());
        QCOMPARE(port.open(), PortOpenResult::Opened);

        QByteArray arrived;
        for (int command = 0; command < 10; ++command) {
            device.write(QByteArray(16 * 1024, 'A'));
            QVERIFY(tap.bytesWaiting() > 0); // Qt's buffer is pulled in up to its cap
            const QByteArray line = "S" + QByteArray::number(command) + "\r";
            QCOMPARE(tap.write(line), line.size());
            const QDeadlineTimer deadline(2000);
            while (!arrived.endsWith(line) && !deadline.hasExpired()) {
                QTest::qWait(1);
                arrived += device.read();
            }
            QCOMPARE(arrived.right(line.size()), line);
        }
        QCOMPARE(listed, QByteArray("S0\rS1\rS2\rS3\rS4\rS5\rS6\rS7\rS8\rS9\r"));
        QVERIFY(tap.readAll().size() <= 4096); // what floods in stays bounded
    }
};

QTEST_GUILESS_MAIN(TestRealPort)
#include "tst_realport.moc"
