// Faults of the board, the line and the port, end to end: the real window (offscreen) and the
// real serial port against the board simulator on a pseudo-terminal. Each case checks what
// the operator sees and what the board received.

#include "FileMenu.h"
#include "LiveSession.h"
#include "link/NodeTeaching.h"
#include "link/PanAxis.h"
#include "mainwindow/ArrowsPanel.h"
#include "mainwindow/DesktopProgram.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SetupDialog.h"
#include "mainwindow/TopBar.h"
#include "map/GlyphLabel.h"
#include "map/MapWidget.h"
#include "platform/QtSerialPort.h"
#include "platform/SteadyClock.h"
#include "session/OperatingState.h"
#include "settings/SettingsFile.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <ctime>
#include <optional>

using namespace std::chrono_literals;

namespace {

// Resident memory of this process in KiB.
long residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

} // namespace

class TestFaults : public QObject {
    Q_OBJECT

private slots:
    void slowRepliesCountAsSilentInATeach() {
        LiveSession p;
        QVERIFY(p.startSimulator());
        p.done();
        QVERIFY(!p.disconnectedShown());
        QCOMPARE(p.simulator.control(QStringLiteral("slow 3500")), QStringLiteral("ok"));
        NodeTeaching::StoreNode(p.session.link(), 2, 100, 100);
        QVERIFY(p.disconnectedShown());
        QVERIFY(
            p.simulator.state().value(2).startsWith(QStringLiteral("nodes 128,128 128,60 176,80")));
    }

    void shortAndImpossibleRecords() {
        LiveSession p;
        QVERIFY(p.startSimulator());
        p.simulator.control(QStringLiteral("short-record on"));
        p.done();
        QCOMPARE(p.dialogs.messages.size(), 1);
        QVERIFY(p.dialogs.messages[0].text.startsWith(
            QStringLiteral("There is no response from the Orvane Module")));
        QVERIFY(p.disconnectedShown());

        // A mode the board does not have: the reply is no record.
        p.simulator.control(QStringLiteral("short-record off"));
        p.simulator.control(QStringLiteral("record-field 2 7"));
        FileMenu::setup(p.window());
        p.done();
        QCOMPARE(p.dialogs.messages.size(), 2);
        QVERIFY(p.disconnectedShown());

        // A node count the Nodes panel could not set is shown as it is.
        p.simulator.control(QStringLiteral("record-field 2 off"));
        p.simulator.control(QStringLiteral("record-field 7 0"));
        FileMenu::setup(p.window());
        p.done();
        QVERIFY(!p.disconnectedShown());
        QCOMPARE(p.parts().fmeTopBar().modeList()->currentIndex(), 0);
    }

    // The flood's "A" bytes read as PIR alarms, whose display locks the map but leaves the
    // direction pad in the operator's hands: an arrow pressed once an alarm shows and held to
    // the end keeps driving the head, and memory stays bounded.
    void floodWhileJoggingAndPollingStaysBounded() {
        LiveSession p;
        QVERIFY(p.startSimulator());
        p.done();
        MainWindow& w = p.window();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(p.simulator.control(QStringLiteral("flood on")), QStringLiteral("ok"));
        const long before = residentKiB();
        QElapsedTimer timer;
        timer.start();
        QPushButton* right = p.parts().fmeArrows().directionButton(1);
        std::optional<int> panAtPress;
        int step = 0;
        while (timer.elapsed() < 30000) {
            if (!panAtPress && p.session.state().isReportShown()) {
                panAtPress = p.session.state().headPan();
                p.simulator.control(QStringLiteral("received")); // forgets the lines so far
                QTest::mousePress(right, Qt::LeftButton);
            }
            QTest::qWait(20); // the pad's repeat and the alarm poll run in between
            ++step;
        }
        QTest::mouseRelease(right, Qt::LeftButton);
        p.simulator.control(QStringLiteral("flood off"));
        QVERIFY(p.port.isOpen());
        QVERIFY(p.port.bytesWaiting() <= 64 * 1024);
        const long grown = residentKiB() - before;
        QVERIFY2(grown < 20 * 1024, qPrintable(QStringLiteral("grew %1 KiB").arg(grown)));
        QVERIFY(step > 10);

        // The head went right from the press on, and the board was told each step.
        QVERIFY2(panAtPress, "no alarm was shown during the flood");
        const int panAfter = p.session.state().headPan();
        QVERIFY2(panAfter > *panAtPress + 10,
                 qPrintable(QStringLiteral("pan %1 -> %2").arg(*panAtPress).arg(panAfter)));
        const QStringList received =
            p.simulator.control(QStringLiteral("received")).section(u' ', 1).split(u' ');
        const QString lastPan = QStringLiteral("A%1").arg(PanAxis::boardFromMap(panAfter));
        QVERIFY2(received.contains(lastPan), qPrintable(received.mid(0, 20).join(u' ')));
        QVERIFY(received.filter(QRegularExpression(QStringLiteral("^A\\d+$"))).size() > 10);
        QVERIFY(received.filter(QRegularExpression(QStringLiteral("^B\\d+$"))).size() > 10);
    }

    void vanishedBoardIsRecoveredBySetupDone() {
        LiveSession p;
        QVERIFY(p.startSimulator());
        p.done();
        QVERIFY(p.session.state().isConnected());

        QCOMPARE(p.simulator.control(QStringLiteral("hangup")), QStringLiteral("hanging up"));
        QVERIFY(p.simulator.waitForExit(5000));
        // With the event loop running, a vanished device must not burn the processor.
        const std::clock_t cpuBefore = std::clock();
        QTest::qWait(1000);
        const double cpu = double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
        QVERIFY2(cpu < 0.3, qPrintable(QString::number(cpu)));
        QVERIFY(!p.port.isOpen() || p.port.bytesWaiting() == 0);

        // A drag towards a vanished board: the head cannot follow, the disconnected state shows.
        QVERIFY(QTest::qWaitForWindowExposed(&p.window()));
        GlyphLabel* marker = p.parts().fmeNodes().nodeMarker(15);
        QTest::mousePress(marker, Qt::LeftButton, {}, marker->rect().center());
        QTest::mouseMove(marker, QPoint(146, 146) - marker->pos()); // map point (100, 100)
        QTest::mouseRelease(marker, Qt::LeftButton, {}, QPoint(146, 146) - marker->pos());
        QVERIFY(!p.port.isOpen());
        QVERIFY(p.disconnectedShown());

        // The simulator comes back at the same path; Setup, Done recovers without a restart.
        QVERIFY(p.startSimulator());
        FileMenu::setup(p.window());
        p.done();
        QVERIFY(p.port.isOpen());
        QVERIFY(p.session.state().isConnected());
        QVERIFY(!p.disconnectedShown());
    }

    void hangUpInTheMiddleOfADownload() {
        LiveSession p;
        QVERIFY(p.startSimulator());
        // Falls inside the download's 1-s drain, after the first "M0" was answered.
        QCOMPARE(p.simulator.control(QStringLiteral("hangup-after 500")), QStringLiteral("ok"));
        p.done();
        QVERIFY(p.simulator.waitForExit(5000));
        QCOMPARE(p.dialogs.messages.size(), 1);
        QVERIFY(p.dialogs.messages[0].text.startsWith(
            QStringLiteral("There is no response from the Orvane Module")));
        QVERIFY(p.disconnectedShown());
        QVERIFY(!p.port.isOpen());

        QVERIFY(p.startSimulator());
        FileMenu::setup(p.window());
        p.done();
        QVERIFY(p.port.isOpen());
        QVERIFY(!p.disconnectedShown());
    }

    void boardLostDuringOpen_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("falls silent") << "silent on";
        QTest::newRow("hangs up") << "hangup-after 300";
    }

    void boardLostDuringOpen() {
        QFETCH(QString, fault);
        LiveSession p;
        QVERIFY(p.startSimulator());
        p.done();
        QVERIFY(p.session.state().isConnected());
        // A whole file: Open would send 60 commands and more; the lost board ends it at the
        // first unanswered one.
        SettingsFile::Values values{0, 20, 5, 0, 4, 20};
        std::fill(values.begin() + 6, values.end(), 100);
        const QString path = p.workDir.filePath(QStringLiteral("whole.ovs"));
        QVERIFY(!SettingsFile::save(path, values));

        QCOMPARE(p.simulator.control(fault), QStringLiteral("ok"));
        QElapsedTimer timer;
        timer.start();
        FileMenu::open(p.window(), p.dialogs, path);
        // One reply wait, not one for each command.
        QVERIFY2(timer.elapsed() < 5000 + 2 * 250 + 3000,
                 qPrintable(QString::number(timer.elapsed())));
        QVERIFY(p.disconnectedShown());
        QVERIFY(p.dialogs.messages.value(0).text.startsWith(QStringLiteral(
            "The Orvane Module stopped answering while the settings file was sent")));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // The window's COM1 is the simulator's link; the other program holds the board under that
    // name or under the device's own.
    void portHeldByAnotherProgramAtDone_data() {
        QTest::addColumn<bool>("throughDevice");
        QTest::newRow("same name") << false;
        QTest::newRow("the device behind the link") << true;
    }

    void portHeldByAnotherProgramAtDone() {
        QFETCH(bool, throughDevice);
        LiveSession p;
        QVERIFY(p.startSimulator());
        QtSerialPort other;
        other.setDevice(throughDevice ? p.simulator.devicePath() : p.link);
        QCOMPARE(other.open(), PortOpenResult::Opened);
        p.done();
        QVERIFY(!p.session.mainWindow());
        QVERIFY(p.session.hasSetupDialog());
        QCOMPARE(p.dialogs.messages.value(0).text,
                 QStringLiteral("Another piece of software is using that port. Please close the "
                                "software or try another port.\n\nCOM1 is %1.")
                     .arg(QString::fromLocal8Bit(qgetenv("ORVANE_COM1"))));
        other.close();
        p.done();
        QVERIFY(p.session.mainWindow());
    }
};

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
