// Two bridges and one head: the client id that keeps bridges of different hosts, boards and
// heads apart, and the decisions by which one bridge holds a head and every other gives way (a
// silent owner is a crashed one; two claims at once leave the smaller id holding).

#include "bridge/BridgeClientId.h"
#include "bridge/HeadClaim.h"

#include <QtTest>

namespace {

using Step = HeadClaim::Step;

// What arrives, in order: "retained X", "returned" (our own question), "live X" (X may be
// empty), "timeout".
Step play(HeadClaim& claim, const QStringList& events) {
    // Keeps the step of the latest event that gives one. A "retained" event gives none, so it
    // leaves this value alone.
    Step last = Step::None;
    for (const QString& event : events) {
        // The id is whatever follows the first space, so "retained " and "live " with nothing
        // after the space carry an empty id, the sign of a cleared owner. Dropping that trailing
        // space in a table row changes nothing here, but without the space "returned" and
        // "timeout" also have an empty id, which their branches ignore.
        const QByteArray id = event.section(u' ', 1).toUtf8();
        if (event.startsWith(u"retained"))
            claim.onRetainedOwner(id);
        else if (event == u"returned")
            last = claim.onQuestionReturned();
        else if (event.startsWith(u"live"))
            last = claim.onLiveOwner(id);
        else if (event == u"timeout")
            last = claim.onAnswerTimedOut();
    }
    // Earlier steps are overwritten, so a row checks only the answer to its last event. For
    // "retained a", "returned", "timeout" the AwaitAnswer in the middle is lost and Claim comes
    // back.
    return last;
}

} // namespace

// Lets a QVariant hold the step, which the "step" column of whoHoldsTheHead and its QFETCH rely
// on. The macro specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(HeadClaim::Step)

class TestHeadClaim : public QObject {
    Q_OBJECT

private slots:
    // The default head keeps the ids bridges always had where the device is a file of /dev.
    void clientIdsKeepHostsAndBoardsApart_data() {
        // These ids are spelled out in full: with no machine id and the head named "head", the
        // result is just "orvane", the host and the device's file name, with no hex digits added.
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("id");
        QTest::newRow("USB adapter") << "porch-pi"
                                     << "/dev/ttyUSB0"
                                     << "orvane-porch-pi-ttyUSB0";
        QTest::newRow("second adapter") << "porch-pi"
                                        << "/dev/ttyUSB1"
                                        << "orvane-porch-pi-ttyUSB1";
        // Only the part of the host before its first dot goes into the id.
        QTest::newRow("fully qualified host") << "shed.example.net"
                                              << "/dev/ttyS0"
                                              << "orvane-shed-ttyS0";
        // A port name without a folder is taken as it is, and upper case is kept.
        QTest::newRow("windows port") << "DESK"
                                      << "COM3"
                                      << "orvane-DESK-COM3";
        // An empty host is replaced by the word "host", so the id never has an empty part between
        // two hyphens.
        QTest::newRow("no host name") << ""
                                      << "/dev/ttyACM0"
                                      << "orvane-host-ttyACM0";
        QTest::newRow("host with spaces") << "my desk"
                                          << "/dev/ttyS1"
                                          << "orvane-my_desk-ttyS1";
    }

    void clientIdsKeepHostsAndBoardsApart() {
        QFETCH(QString, host);
        QFETCH(QString, device);
        QFETCH(QString, id);
        // The empty second argument is the machine's id. Leaving it empty drops the six hex digits
        // that computersWithOneHostNameGetIdsOfTheirOwn expects after the host.
        QCOMPARE(BridgeClientId::make(host, {}, device, QStringLiteral("head")), id);
    }

    // Boards delivered with one host name: the machine's id tells their computers apart.
    void computersWithOneHostNameGetIdsOfTheirOwn() {
        const QString first = BridgeClientId::make(QStringLiteral("raspberrypi"), "1f0c3e",
                                                   QStringLiteral("/dev/ttyUSB0"), "head");
        const QString second = BridgeClientId::make(QStringLiteral("raspberrypi"), "9ab277",
                                                    QStringLiteral("/dev/ttyUSB0"), "head");
        // Asks for six hex digits between host and device, without saying how they come from the
        // machine's id. The default head and a plain /dev file add nothing after the device name.
        QVERIFY2(QRegularExpression(QStringLiteral("^orvane-raspberrypi-[0-9a-f]{6}-ttyUSB0$"))
                     .match(first)
                     .hasMatch(),
                 qPrintable(first));
        // Host, device and head are equal in both calls, so the machine's id alone has to make
        // this difference.
        QVERIFY(first != second);
        // A value drawn afresh at each call would pass the two checks above; this one demands the
        // same id for the same input.
        QCOMPARE(BridgeClientId::make(QStringLiteral("raspberrypi"), "1f0c3e",
                                      QStringLiteral("/dev/ttyUSB0"), "head"),
                 first);
    }

    // Every pair of bridges one computer can run at once, each with an id of its own: devices
    // with one file name in different folders, one device given to two heads (the window's
    // bridge runs while a service for another head holds its port), a head name equal to the
    // end of another device's name.
    void bridgesOfOneComputerNeverShareAnId() {
        // Several pairs look alike once shortened. The two long head names both begin
        // "a-very-long-hea" in their first 15 characters, and the two serial links both begin
        // "usb-FTDI_FT232R", so only the hex digits at the end can separate them. Those digits
        // must therefore depend on the full names, not on the shortened ones.
        const QList<std::pair<QString, QString>> bridges{
            {"/dev/ttyUSB0", "head"},
            {"/dev/ttyUSB0", "porch"},
            {"/dev/ttyUSB0", "gate"},
            {"/dev/ttyUSB0-porch", "head"},
            {"/dev/pts/3", "head"},
            {"/dev/pts/4", "head"},
            {"/dev/pts/3", "porch"},
            {"/tmp/t1/board", "head"},
            {"/tmp/fb1/board", "head"},
            {"/tmp/t1/board", "a-very-long-head-name-for-the-porch"},
            {"/tmp/t1/board", "a-very-long-head-name-for-the-gate"},
            {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "head"},
            {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BJ-if00-port0", "head"},
        };
        QSet<QString> ids;
        for (const auto& [device, head] : bridges) {
            const QString id = BridgeClientId::make(QStringLiteral("pi"), "1f0c3e", device, head);
            // Compares against all ids made so far, so each pair is checked against every earlier
            // one. On a collision the message names the device, the head and the shared id.
            QVERIFY2(!ids.contains(id), qPrintable(device + u' ' + head + u' ' + id));
            ids.insert(id);
            // The same bridge gets the same id at every start.
            QCOMPARE(BridgeClientId::make(QStringLiteral("pi"), "1f0c3e", device, head), id);
        }
    }

    // Eight hex digits are expected wherever the readable part no longer tells device and head
    // fully: a folder was dropped, a name was cut or changed, or the head is not "head". The
    // patterns leave the digits' values open.
    void idsOfLinksLongAndOddNamesAndOtherHeads_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("pattern");
        // Only "board" survives of the path, which would be the same for a board file in any other
        // folder.
        QTest::newRow("a file outside /dev") << "/tmp/t1/board"
                                             << "head"
                                             << "^orvane-pi-board-[0-9a-f]{8}$";
        QTest::newRow("a pseudo-terminal") << "/dev/pts/3"
                                           << "head"
                                           << "^orvane-pi-3-[0-9a-f]{8}$";
        // This file lies directly in /dev, so it is the length alone that brings the digits. The
        // device name is cut to its first 15 characters, "usb-FTDI_FT232R".
        QTest::newRow("a long name") << "/dev/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"
                                     << "head"
                                     << "^orvane-pi-usb-FTDI_FT232R-[0-9a-f]{8}$";
        QTest::newRow("an odd name") << "/tmp/a b"
                                     << "head"
                                     << "^orvane-pi-a_b-[0-9a-f]{8}$";
        // The device would need no digits here; the head's name adds both itself and the digits.
        QTest::newRow("another head") << "/dev/ttyUSB0"
                                      << "porch"
                                      << "^orvane-pi-ttyUSB0-porch-[0-9a-f]{8}$";
        // The head's name is cut to 15 characters as well, leaving "the-porch-by-th", while the
        // device name in front keeps its own length.
        QTest::newRow("a long head name") << "/dev/ttyUSB0"
                                          << "the-porch-by-the-garden-gate"
                                          << "^orvane-pi-ttyUSB0-the-porch-by-th-[0-9a-f]{8}$";
    }

    void idsOfLinksLongAndOddNamesAndOtherHeads() {
        QFETCH(QString, device);
        QFETCH(QString, head);
        QFETCH(QString, pattern);
        const QString id = BridgeClientId::make(QStringLiteral("pi"), {}, device, head);
        QVERIFY2(QRegularExpression(pattern).match(id).hasMatch(), qPrintable(id));
    }

    // Links are followed: the id is the device's, whatever name it was reached by.
    void forDeviceFollowsLinks() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QDir folder(dir.path());
        // The real files go into "devices" and a link named "board" into each of the other two
        // folders, so the links differ only by folder.
        for (const char* name : {"devices", "t1", "fb1"})
            QVERIFY(folder.mkdir(QLatin1StringView(name)));
        for (const char* name : {"devices/first", "devices/second"}) {
            // Opening for writing creates the file, and the object closes it at the end of each
            // round. The links need existing targets to be resolved.
            QFile device(dir.filePath(QLatin1StringView(name)));
            QVERIFY(device.open(QIODevice::WriteOnly));
        }
        const QString first = dir.filePath(QStringLiteral("t1/board"));
        const QString second = dir.filePath(QStringLiteral("fb1/board"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("devices/first")), first));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("devices/second")), second));
        const QString head = QStringLiteral("head");
        // Different links must give different ids, but that would also hold if the raw paths were
        // used. The comparison after it is the one that needs the link followed, because "board"
        // and "first" would otherwise leave different names in the ids.
        QVERIFY(BridgeClientId::forDevice(first, head) != BridgeClientId::forDevice(second, head));
        QCOMPARE(BridgeClientId::forDevice(first, head),
                 BridgeClientId::forDevice(dir.filePath(QStringLiteral("devices/first")), head));
    }

    // The claim under test has the id "b", so "a" is a smaller rival and "c" a larger one. "step"
    // is the answer to the last event, while "holds" and "other" are the state after all of them.
    void whoHoldsTheHead_data() {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<HeadClaim::Step>("step");
        QTest::addColumn<bool>("holds");
        QTest::addColumn<QString>("other");
        QTest::newRow("nobody held it") << QStringList{"returned"} << Step::Claim << true << "";
        // A retained "b" is the claim's own id, so there is nobody to wait for.
        QTest::newRow("its own previous run held it")
            << QStringList{"retained b", "returned"} << Step::Claim << true << "";
        QTest::newRow("a cleared owner")
            << QStringList{"retained ", "returned"} << Step::Claim << true << "";
        QTest::newRow("another owner: wait for its answer")
            << QStringList{"retained a", "returned"} << Step::AwaitAnswer << false << "a";
        QTest::newRow("the owner answers")
            << QStringList{"retained a", "returned", "live a"} << Step::GiveWay << false << "a";
        // The answer must be remembered until the question returns; otherwise the last step would
        // be AwaitAnswer, for an answer that has already come.
        QTest::newRow("the owner answered before the question came back")
            << QStringList{"retained a", "live a", "returned"} << Step::GiveWay << false << "a";
        QTest::newRow("a silent owner crashed")
            << QStringList{"retained a", "returned", "timeout"} << Step::Claim << true << "";
        // An empty live owner frees the head at once, without waiting for the time-out.
        QTest::newRow("the owner stops cleanly meanwhile")
            << QStringList{"retained a", "returned", "live "} << Step::Claim << true << "";
        // The steps are AwaitAnswer, then Claim at the time-out, then GiveWay, since "a" sorts
        // before "b". Holding the head already does not protect the larger id.
        QTest::newRow("a late answer after taking over: the smaller id keeps it")
            << QStringList{"retained a", "returned", "timeout", "live a"} << Step::GiveWay << false
            << "a";
        // "b" is smaller than "c", so it keeps the head and answers with Reassert rather than
        // None.
        QTest::newRow("a rival with a larger id claims at the same moment")
            << QStringList{"returned", "live c"} << Step::Reassert << true << "";
        QTest::newRow("a rival with a smaller id claims at the same moment")
            << QStringList{"returned", "live a"} << Step::GiveWay << false << "a";
        QTest::newRow("our own claim coming back is nothing")
            << QStringList{"returned", "live b"} << Step::None << true << "";
        QTest::newRow("a time-out while holding is nothing")
            << QStringList{"returned", "timeout"} << Step::None << true << "";
    }

    void whoHoldsTheHead() {
        QFETCH(QStringList, events);
        QFETCH(HeadClaim::Step, step);
        QFETCH(bool, holds);
        QFETCH(QString, other);
        HeadClaim claim("b");
        // Starts the claim as a new connection does, before any event is played.
        claim.restart();
        QCOMPARE(play(claim, events), step);
        QCOMPARE(claim.holds(), holds);
        QCOMPARE(QString::fromUtf8(claim.otherOwner()), other);
    }

    void aNewConnectionAsksAgain() {
        HeadClaim claim("b");
        QCOMPARE(play(claim, {"retained a", "returned", "live a"}), Step::GiveWay);
        // Has to forget the "a" learned on the last connection. If it were kept, the bare
        // "returned" below would lead to waiting or giving way instead of Claim.
        claim.restart();
        QCOMPARE(play(claim, {"returned"}), Step::Claim);
        QVERIFY(claim.holds());
    }
};

QTEST_GUILESS_MAIN(TestHeadClaim)
#include "tst_headclaim.moc"
