// The program's start: the setup dialog, Done, applySetup with its port messages, the main
// window's load, the state download with its failure, and Setup from the menu.

#include "FileMenu.h"
#include "SessionBench.h"
#include "WindowParts.h"
#include "link/PanAxis.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PirGrid.h"
#include "mainwindow/SetupDialog.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/TopBar.h"
#include "map/GlyphLabel.h"
#include "map/LimitStrip.h"
#include "map/MapWidget.h"
#include "platform/ComPortChoices.h"
#include "platform/EventPump.h"
#include "session/HeadConfiguration.h"
#include "settings/SettingsFile.h"
#include "settings/SetupFile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Runs the program from its first setup dialog onward against a scripted board and port, then
// checks what the operator sees, what went over the wire and what reached setup.res. A test first
// sets up the board, the port's open result and any hooks, because done() carries out the whole
// start, download included, before it returns. After that it reads the session's state, the
// window's parts, the recorded message boxes and the lines the board received. When a test cares
// only about later traffic, it clears the received lines in between. The main window exists only
// once a port has been opened, so the failure tests check for its absence.
QByteArray fileContent(const QString& name) {
    QFile file(name);
    // A file that cannot be opened reads as empty, so a missing setup.res shows up as a failed
    // comparison with the expected text.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gathers the box states into one list, so that a single comparison covers the whole row; entry k
// belongs to bit k of the response mask.
QList<bool> checkedBoxes(const WindowParts& parts) {
    QList<bool> checked;
    for (int k = 0; k < PirGrid::kBoxes; ++k)
        checked << parts.fmePIRs().isChecked(k);
    return checked;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. A failed QVERIFY or QCOMPARE returns from its slot at once, so later
// lines may rely on earlier checks. Each test builds its own SessionBench, so no board, port or
// window state passes from one test to the next.
class TestStartup : public QObject {
    Q_OBJECT

private slots:
    // Gives the board values that differ from one another, so that a field shown in the wrong
    // place cannot pass, then follows them from the record into the window.
    void doneOnCom1ShowsTheBoardsState() {
        SessionBench bench;
        bench.board.receive("M2\rS77\rU66\rW9\rR5\rN6\r", bench.clock.now());
        // The lines that prepared the board count as received too; without clearing them the wire
        // check below would begin with M2.
        bench.board.clearReceivedLines();
        SetupDialog& dialog = bench.session.setupDialog();
        // Port 0 means that no port is selected, the state before any setup.res exists.
        QCOMPARE(dialog.selectedPort(), 0);

        bench.done(1);

        // The order is port, pan minimum, pan maximum, tilt minimum, tilt maximum. Only the port
        // was chosen here; the four limits are the built-in ones.
        QCOMPARE(fileContent(QStringLiteral("setup.res")), QByteArray("1,30,220,30,220\r\n"));
        // The download's first "M0" puts the board into Direct Control before it is asked.
        QCOMPARE(bench.wire().join(' '), QByteArray("M0 Q S77 U66 W9 G0 M0"));
        MainWindow* window = bench.session.mainWindow();
        QVERIFY(window && window->isVisible());
        const WindowParts parts(*window);
        QVERIFY(!bench.session.hasSetupDialog());
        // The board was in mode 2 before Done, yet the list shows Direct Control, because the
        // record is asked for only after "M0".
        QCOMPARE(parts.fmeTopBar().modeList()->currentText(), QStringLiteral("Direct Control"));
        QCOMPARE(parts.fmeTopBar().pan()->box()->text(), QStringLiteral("77"));
        QCOMPARE(parts.fmeTopBar().tilt()->box()->text(), QStringLiteral("66"));
        QCOMPARE(parts.fmeTopBar().dwell()->box()->text(), QStringLiteral("9"));
        // The mask 5 is 1 + 4, so bits 0 and 2 are set, which checks the first and the third box.
        QCOMPARE(checkedBoxes(parts),
                 (QList<bool>{true, false, true, false, false, false, false, false}));
        QCOMPARE(bench.session.configuration().responseMask(), 5);
        QCOMPARE(parts.stbStatus().panelText(3), QStringLiteral("Nodes: 6"));
        QCOMPARE(parts.stbStatus().nodeCountText(), QStringLiteral("6"));
        QVERIFY(bench.session.state().isConnected());
        QVERIFY(!parts.get<QLabel>("lblDisCon").isVisibleTo(window));
        QVERIFY(bench.session.alarmPoll().isPolling());
    }

    // The map's x is 255 minus the board's pan, while tilt is taken over as it is. Board pan 100
    // thus lands at 255 - 100 = 155.
    void nodesArePlacedWithPanInverted() {
        SessionBench bench;
        // Home at board pan 0 (the map's right edge), step node 3 at board pan 255 (left edge).
        bench.board.receive("A0\rB40\rE\rA255\rB200\rP3\rA100\rB10\rL1\r", bench.clock.now());
        bench.done(1);
        MainWindow* window = bench.session.mainWindow();
        const WindowParts parts(*window);
        MapWidget* map = &parts.fmeNodes();
        QCOMPARE(map->mapPointOfNode(0), QPoint(255, 40));
        QCOMPARE(map->mapPointOfNode(3), QPoint(0, 200));
        QCOMPARE(map->mapPointOfNode(14), QPoint(155, 10));
        // Home is marked by two nodes, 0 and 15, which must lie exactly on each other.
        QCOMPARE(map->nodeMarker(15)->twipsTopLeft(), map->nodeMarker(0)->twipsTopLeft());
        // The sweep line has to end on the centre of node 14, not on the corner where the marker's
        // position is measured.
        QCOMPARE(map->line(MapWidget::Line::Sweep).p2(), map->nodeCentre(14));
        // The state keeps the head's pan in map units (255 - 0 = 255), whereas the status panel
        // below shows the board's own value, 0. Mixing up the two mirrors the head's position.
        QCOMPARE(bench.session.state().headPan(), 255);
        QCOMPARE(bench.session.state().headTilt(), 40);
        QCOMPARE(parts.stbStatus().panelText(1), QStringLiteral("Pan: 0"));
        QCOMPARE(parts.stbStatus().panelText(2), QStringLiteral(" Tilt:40"));
    }

    // A board that never answers still leads to a main window, but one with its controls disabled
    // and the disconnected label shown.
    void silentBoardShowsTheDisconnectedState() {
        SessionBench bench;
        bench.board.setSilent(true);
        // Time is taken from the bench's clock, the one the waits are measured against, so the sum
        // of the waits can be checked closely.
        const Clock::Instant start = bench.clock.now();
        bench.done(1);
        const Clock::Duration spent = bench.clock.now() - start;
        // 5 s for the unanswered "M0", the 1-s drain, the 3-s wait for the record.
        QVERIFY2(spent > 9s && spent < 9s + 10ms, qPrintable(QString::number(spent.count())));
        QCOMPARE(bench.dialogs.messages.size(), 1);
        QCOMPARE(bench.dialogs.messages[0].title, QStringLiteral("Orvane Controller"));
        QCOMPARE(
            bench.dialogs.messages[0].text,
            QStringLiteral("There is no response from the Orvane Module\n"
                           "Please check the connection and that the COM Port is set correctly"));
        QCOMPARE(bench.dialogs.messages[0].icon, UserDialogs::Icon::Error);
        MainWindow* window = bench.session.mainWindow();
        const WindowParts parts(*window);
        QVERIFY(parts.get<QLabel>("lblDisCon").isVisibleTo(window));
        QVERIFY(!parts.fmePIRs().isEnabled());
        QVERIFY(!parts.fmeTopBar().isEnabled());
        QVERIFY(!bench.session.state().isConnected());
        // Polling goes on although the download failed; being disconnected does not stop it.
        QVERIFY(bench.session.alarmPoll().isPolling());
        QVERIFY(!bench.session.hasSetupDialog());
    }

    // Whoever watches the board (the MQTT bridge's availability) learns it is lost when the
    // download fails, not when the operator closes the box that says so.
    void failedDownloadShowsTheBoardLostWhileItsBoxIsUp() {
        SessionBench bench;
        bench.board.setShortRecord(true);
        // Left empty until the hook runs, so a box that never opened is told apart from one that
        // opened while the link still counted as connected.
        std::optional<bool> disconnectedDuringTheBox;
        // Runs while the message box is up, the only moment at which the order of marking the link
        // lost and showing the box can be seen.
        bench.dialogs.whileOpen = [&bench, &disconnectedDuringTheBox] {
            disconnectedDuringTheBox = bench.session.board().link().isDisconnected();
        };
        bench.done(1);
        QCOMPARE(bench.dialogs.messages.size(), 1);
        QCOMPARE(disconnectedDuringTheBox, std::optional<bool>(true));
        QVERIFY(bench.session.board().link().isDisconnected());
    }

    void recordMustHaveAllItsBytes_data() {
        QTest::addColumn<bool>("shortRecord");
        QTest::newRow("46 bytes accepted") << false;
        QTest::newRow("45 bytes refused") << true;
    }

    // One missing byte is enough to refuse the record: with 45 of 46 the program reports no
    // response and stays disconnected, and with all 46 it shows no message.
    void recordMustHaveAllItsBytes() {
        QFETCH(bool, shortRecord);
        SessionBench bench;
        bench.board.setShortRecord(shortRecord);
        bench.done(1);
        QCOMPARE(bench.session.state().isConnected(), !shortRecord);
        QCOMPARE(bench.dialogs.messages.size(), shortRecord ? 1 : 0);
    }

    void replyThatCannotBeARecordFailsTheDownload_data() {
        QTest::addColumn<QByteArray>("fault");
        QTest::newRow("mode byte 7") << QByteArray("mode");
        QTest::newRow("echo of the query first") << QByteArray("echo");
        QTest::newRow("a report just before the record") << QByteArray("report");
    }

    // Each fault comes with enough bytes for a record, so length alone cannot reveal it. Nothing
    // of the refused record may reach the window or go back to the board.
    void replyThatCannotBeARecordFailsTheDownload() {
        QFETCH(QByteArray, fault);
        SessionBench bench;
        bench.board.pinRecordField(4, 99); // a pan speed the window must not take
        if (fault == "mode")
            bench.board.pinRecordField(2, 7);
        if (fault == "echo" || fault == "report")
            bench.port.onWrite = [&](QByteArrayView bytes) {
                if (bytes.startsWith("Q"))
                    bench.port.injectReceived(fault == "echo" ? "Q\r" : "A3");
            };
        bench.done(1);
        MainWindow* window = bench.session.mainWindow();
        const WindowParts parts(*window);
        QVERIFY(!bench.session.state().isConnected());
        QVERIFY(parts.get<QLabel>("lblDisCon").isVisibleTo(window));
        QCOMPARE(bench.dialogs.messages.size(), 1);
        QVERIFY(bench.dialogs.messages[0].text.startsWith(u"There is no response"));
        // 127 is what the box holds when no record has been taken; 99 here would mean that the
        // refused record's pan speed got through.
        QCOMPARE(parts.fmeTopBar().pan()->box()->text(), QStringLiteral("127"));
        // An accepted record has its pan speed sent back as "S99", so the absence of that line
        // shows that the refusal came before anything was applied.
        QVERIFY(!bench.wire().contains("S99"));
    }

    // The record is its first 46 bytes: what comes right after it is read with it and dropped,
    // so neither the download nor the next poll takes it for anything.
    void recordFollowedByMoreBytesIsTaken_data() {
        QTest::addColumn<QByteArray>("trailer");
        QTest::addColumn<bool>("stream");
        QTest::addColumn<QList<int>>("reported"); // what the next poll shows of the trailer
        QTest::newRow("CR LF") << QByteArray("\r\n") << false << QList<int>{};
        QTest::newRow("a report") << QByteArray("A3") << false << QList<int>{3};
        // 60 bytes are more than the 46 of a record, so the surplus alone could fill a second one.
        // The whole run of "A" without digits counts as a single report of 0.
        QTest::newRow("a record's worth more") << QByteArray(60, 'A') << false << QList<int>{0};
        QTest::newRow("a stream of noise") << QByteArray() << true << QList<int>{};
    }

    // The opposite of the faults before the record: bytes after it must not spoil it. The pinned
    // pan speed 99 proves that the record was really taken, both in the box and as "S99" on the
    // wire.
    void recordFollowedByMoreBytesIsTaken() {
        QFETCH(QByteArray, trailer);
        QFETCH(bool, stream);
        QFETCH(QList<int>, reported);
        SessionBench bench;
        bench.board.pinRecordField(4, 99);
        bench.board.setRecordTrailer(trailer);
        if (stream)
            bench.port.onWrite = [&](QByteArrayView bytes) {
                // The flood starts with the query; begun earlier, it would also run through the
                // "M0" exchange and test something else.
                if (bytes.startsWith("Q"))
                    bench.board.setFlood(true, bench.clock.now());
            };
        bench.done(1);
        MainWindow* window = bench.session.mainWindow();
        const WindowParts parts(*window);
        QVERIFY(bench.session.state().isConnected());
        QVERIFY(!parts.get<QLabel>("lblDisCon").isVisibleTo(window));
        QVERIFY(bench.dialogs.messages.isEmpty());
        QCOMPARE(parts.fmeTopBar().pan()->box()->text(), QStringLiteral("99"));
        QVERIFY(bench.wire().contains("S99"));
        if (stream)
            return; // the stream's own "A" bytes are reports to the poll
        // The record's own bytes are no reports; a report read with it is heard all the same.
        QSignalSpy reports(&bench.session.alarmPoll(), &AlarmPoll::alarmReported);
        bench.session.alarmPoll().poll();
        QList<int> shown;
        for (const QList<QVariant>& report : reports)
            shown << report.first().toInt();
        QCOMPARE(shown, reported);
    }

    // Done keeps its values in force although the write fails, and a later drag must build on them
    // rather than on the built-in limits.
    void setupCommittedByDoneStaysInForceWhenSetupResCannotBeWritten() {
        SessionBench bench;
        QVERIFY(QDir().mkdir(QStringLiteral("setup.res"))); // no file can be written there
        bench.session.setupDialog();
        // These limits all differ from the built-in 30 and 220, so a silent return to the defaults
        // would show in the checks at the end.
        bench.session.configuration().setWorkingLimits({40, 200, 50, 210});
        bench.done(1);
        QCOMPARE(bench.dialogs.messages.size(), 1);
        QVERIFY(bench.dialogs.messages[0].text.startsWith(u"The setup could not be saved"));
        QVERIFY(!bench.session.hasSetupDialog());

        MainWindow& window = *bench.session.mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        LimitStrip& pan = WindowParts(window).fmePanAlter();
        GlyphLabel* marker = pan.maxMarker();
        const QPoint at150(220, pan.height() / 2); // 150.4 map units
        QTest::mousePress(marker, Qt::LeftButton, {}, marker->rect().center());
        QTest::mouseMove(marker, marker->mapFrom(&pan, at150));
        // The point is mapped again for the release, because mouse positions are relative to the
        // marker and the marker has moved with the drag.
        QTest::mouseRelease(marker, Qt::LeftButton, {}, marker->mapFrom(&pan, at150));
        // 150.4 map units become 150 for the pan maximum. The other three limits are still those
        // that Done committed, and the port is still 1.
        QCOMPARE(bench.session.setup(), (SetupValues{1, 40, 150, 50, 210}));
        QCOMPARE(bench.session.configuration().workingLimits(), (ServoLimits{40, 150, 50, 210}));
    }

    // A limit drag with the setup dialog closed changes the configuration (no hidden dialog is
    // made for it): setup.res and Save take the dragged limit, and the dialog opened next
    // shows it.
    void limitDraggedWithTheSetupClosedReachesSaveAndTheDialog() {
        SessionBench bench;
        bench.done(1);
        MainWindow& window = *bench.session.mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        LimitStrip& pan = WindowParts(window).fmePanAlter();
        GlyphLabel* marker = pan.maxMarker();
        const QPoint at150(220, pan.height() / 2); // 150.4 map units
        QTest::mousePress(marker, Qt::LeftButton, {}, marker->rect().center());
        QTest::mouseMove(marker, marker->mapFrom(&pan, at150));
        QTest::mouseRelease(marker, Qt::LeftButton, {}, marker->mapFrom(&pan, at150));
        QVERIFY(!bench.session.hasSetupDialog());
        const ServoLimits dragged{30, 150, 30, 220};
        QCOMPARE(bench.session.configuration().workingLimits(), dragged);
        // Letting go of the marker is enough to rewrite setup.res; no Done is needed.
        QCOMPARE(fileContent(SetupFile::fileName()), QByteArray("1,30,150,30,220\r\n"));

        FileMenu::save(window, bench.dialogs, QStringLiteral("dragged.ovs"));
        const SettingsFile::Reading saved = SettingsFile::read(QStringLiteral("dragged.ovs"));
        // A reading holds either a configuration or something else, so the kind is checked before
        // std::get, which would throw on the wrong one.
        QVERIFY(std::holds_alternative<BoardConfiguration>(saved));
        QCOMPARE(std::get<BoardConfiguration>(saved).limits, dragged);

        FileMenu::setup(window);
        QCOMPARE(bench.session.setupDialog().panMaximumBox()->text(), QStringLiteral("150"));
    }

    // One bad limit costs only itself: 300 gives way to 220, while 10, 40, 180 and port 2 from the
    // same line are kept.
    void unusableLimitInSetupResIsReplacedAloneWithAWordWhy() {
        SessionBench bench;
        QFile file(SetupFile::fileName());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("2,10,300,40,180\r\n");
        // Closing writes the buffered line to disk, so that start() finds it.
        file.close();
        bench.session.start();
        QCOMPARE(bench.session.configuration().workingLimits(), (ServoLimits{10, 220, 40, 180}));
        QCOMPARE(bench.dialogs.messages.size(), 1);
        QCOMPARE(bench.dialogs.messages[0].icon, UserDialogs::Icon::Information);
        QVERIFY2(bench.dialogs.messages[0].text.contains(
                     u"\npan maximum: 300 is outside 0..255; the built-in 220 is used instead.\n"),
                 qPrintable(bench.dialogs.messages[0].text));
        // The phrase occurs once for each replaced limit, so a count of 1 shows that the three
        // usable ones were left alone.
        QCOMPARE(bench.dialogs.messages[0].text.count(u"is used instead"), 1);
        // Passing 0 leaves the dialog's port selection as it is, so port 2 from the file is
        // written back together with the corrected limit.
        bench.done(0);
        QCOMPARE(fileContent(SetupFile::fileName()), QByteArray("2,10,220,40,180\r\n"));
    }

    // Limits put into the boxes by the program (as a settings file puts them) are checked once
    // more by Done: a pair the box tests never saw reversed is refused, and nothing is applied.
    void doneRefusesLimitsThatCannotBeUsedAndStaysUp() {
        SessionBench bench;
        bench.done(1);
        MainWindow* window = bench.session.mainWindow();
        FileMenu::setup(*window);
        bench.session.configuration().setWorkingLimit(ServoLimitField::PanMax, 100);
        // Each value lies within 0..255 on its own; only together, with minimum 200 above maximum
        // 100, are they unusable.
        bench.session.configuration().setWorkingLimit(ServoLimitField::PanMin, 200);
        bench.board.clearReceivedLines();

        bench.done(0);
        QCOMPARE(bench.dialogs.messages.size(), 1);
        QCOMPARE(bench.dialogs.messages[0].text,
                 QStringLiteral("The pan minimum 200 is above the pan maximum 100.\n"
                                "Please correct the servo limits, then press Done."));
        QVERIFY(bench.session.hasSetupDialog());
        QVERIFY(bench.session.setupDialog().isVisible());
        QVERIFY(!window->isEnabled());
        QCOMPARE(fileContent(SetupFile::fileName()), QByteArray("1,30,220,30,220\r\n"));
        // Working limits may be reversed for a while, but the committed ones keep the last pair
        // that Done accepted.
        QCOMPARE(bench.session.configuration().committedLimits(), (ServoLimits{30, 220, 30, 220}));
        QVERIFY(bench.wire().isEmpty());

        // Corrected as the operator does it: the box typed over, then Done.
        QLineEdit* panMax = bench.session.setupDialog().panMaximumBox();
        QTest::mouseClick(panMax, Qt::LeftButton);
        // With the old text selected, the typed 250 replaces the 100 instead of being added to it.
        panMax->selectAll();
        QTest::keyClicks(panMax, QStringLiteral("250"));
        bench.done(0);
        // Still the one message from the first attempt, so the second Done was accepted without
        // complaint.
        QCOMPARE(bench.dialogs.messages.size(), 1);
        QCOMPARE(fileContent(SetupFile::fileName()), QByteArray("1,200,250,30,220\r\n"));
        QVERIFY(window->isEnabled());
    }

    void nodeCountOfTheRecordIsShownUnchanged() {
        SessionBench bench;
        // Field 7 of the record is the node count. Zero is a valid count: it is shown as it is and
        // does not make the download fail.
        bench.board.pinRecordField(7, 0);
        bench.done(1);
        MainWindow* window = bench.session.mainWindow();
        const WindowParts parts(*window);
        QCOMPARE(parts.stbStatus().panelText(3), QStringLiteral("Nodes: 0"));
        QVERIFY(bench.session.state().isConnected());
    }

    void triggeringTheHiddenConnectedItemDownloadsOnlyWhenNotConnected() {
        SessionBench bench;
        bench.done(1);
        MainWindow* window = bench.session.mainWindow();
        const WindowParts parts(*window);
        // The start has already sent a "Q", which would hide whether the menu action sends one.
        bench.board.clearReceivedLines();
        // Comms > Connected is hidden from the operator: only its action can be fired.
        parts.action("mnuCGetData").trigger(); // connected: no download
        QVERIFY(!bench.wire().contains("Q"));
        // Changes only the program's own idea of the connection. The board still answers, so the
        // download that follows succeeds and sets the state back.
        bench.session.state().setConnected(false);
        parts.action("mnuCGetData").trigger(); // hidden, as above
        QVERIFY(bench.wire().contains("Q"));
        QVERIFY(bench.session.state().isConnected());
    }

    void portHeldByAnotherProgramKeepsTheDialogUp() {
        SessionBench bench;
        // Only COM1 is held; port 2 still opens, which lets the same dialog go on to a successful
        // start.
        bench.port.setOpenResult(1, PortOpenResult::HeldByOther);
        bench.done(1);
        QVERIFY(!bench.session.mainWindow());
        QVERIFY(bench.session.hasSetupDialog());
        QCOMPARE(bench.dialogs.messages.size(), 1);
        // The comparison ends at "COM1 is ", so the explanation that follows in the message is
        // left open.
        QVERIFY(bench.dialogs.messages[0].text.startsWith(
            QStringLiteral("Another piece of software is using that port. Please close the "
                           "software or try another port.\n\nCOM1 is ")));
        QCOMPARE(bench.dialogs.messages[0].icon, UserDialogs::Icon::Error);

        bench.done(2);
        QVERIFY(bench.session.mainWindow());
        QCOMPARE(fileContent(QStringLiteral("setup.res")), QByteArray("2,30,220,30,220\r\n"));
    }

    // The device the operator chose for COM 2 is what Done on COM 2 opens; setup.res keeps
    // only the port number.
    void doneOpensTheDeviceChosenForThePort() {
        SessionBench bench;
        // The choices go into an INI file in the bench's own directory, which keeps the test away
        // from the user's settings.
        QSettings settings(bench.workDir.filePath(QStringLiteral("prefs.ini")),
                           QSettings::IniFormat);
        ComPortChoices choices(settings);
        const QString adapter = QStringLiteral("/dev/serial/by-id/usb-Maker_Adapter-if00-port0");
        choices.choose(2, adapter);
        // The session must know the choices before Done, because Done opens the port.
        bench.session.usePortChoices(choices, bench.workDir.filePath(QStringLiteral("by-id")));
        bench.done(2);
        QVERIFY(bench.session.mainWindow());
        QCOMPARE(bench.port.device(), adapter);
        QCOMPARE(fileContent(QStringLiteral("setup.res")), QByteArray("2,30,220,30,220\r\n"));
    }

    // The setup is saved before the port is tried: setup.res is written with port 0 although the
    // message follows and no window appears.
    void noPortChosenGivesTheNotPresentMessage() {
        SessionBench bench;
        bench.done(0);
        QCOMPARE(fileContent(QStringLiteral("setup.res")), QByteArray("0,30,220,30,220\r\n"));
        QCOMPARE(bench.dialogs.messages.size(), 1);
        QCOMPARE(bench.dialogs.messages[0].text,
                 QStringLiteral("COM Port not present or in use. Please select another."));
        QVERIFY(!bench.session.mainWindow());
        QVERIFY(bench.wire().isEmpty());
    }

    // Unlike a port that cannot be opened, a setup that cannot be saved does not stop the start.
    // The operator is told, and the session runs with port 1.
    void unwritableSetupFileIsReportedAndTheSetupApplied() {
        SessionBench bench;
        QVERIFY(QDir().mkdir(QStringLiteral("setup.res"))); // a folder where the file should be
        bench.done(1);
        QCOMPARE(bench.dialogs.messages.size(), 1);
        QVERIFY(bench.dialogs.messages[0].text.startsWith(
            QStringLiteral("The setup could not be saved in setup.res")));
        QVERIFY(bench.session.mainWindow());
        QCOMPARE(bench.session.setup().comPortNo, 1);
    }

    void setupFromTheMenuDownloadsAgain() {
        SessionBench bench;
        bench.done(1);
        MainWindow* window = bench.session.mainWindow();
        const WindowParts parts(*window);
        // No event loop runs between the steps of a test, so a dialog waiting for deferred
        // deletion would linger; this deletes it now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        FileMenu::setup(*bench.session.mainWindow());
        // Opening Setup suspends the session: it counts as disconnected, the window is disabled
        // and polling stops until the dialog is done with.
        QVERIFY(!bench.session.state().isConnected());
        QVERIFY(!window->isEnabled());
        QVERIFY(!bench.session.alarmPoll().isPolling());
        QCOMPARE(bench.session.setupDialog().selectedPort(), 1); // created afresh from setup.res

        bench.board.clearReceivedLines();
        bench.board.receive("S99\r", bench.clock.now());
        // The injected "S99" is itself a received line, so it is cleared as well; what follows is
        // the program's own traffic.
        bench.board.clearReceivedLines();
        bench.done(1);
        // The existing window is used again, not replaced, so pointers to it and its parts stay
        // valid across a second Done.
        QCOMPARE(bench.session.mainWindow(), window);
        QVERIFY(window->isEnabled());
        QVERIFY(bench.session.state().isConnected());
        QVERIFY(bench.wire().contains("Q"));
        QCOMPARE(parts.fmeTopBar().pan()->box()->text(), QStringLiteral("99"));
    }

    void closingTheFirstSetupDialogEndsTheProgram() {
        SessionBench bench;
        QSignalSpy finished(&bench.session, &DesktopProgram::finished);
        SetupDialog& dialog = bench.session.setupDialog();
        dialog.show();
        // A port left open by a Done whose download went on is closed too.
        bench.port.open();

        // close() returns false because the dialog does not accept the close event, yet the
        // request still ends the program through finished.
        QVERIFY(!dialog.close());

        QCOMPARE(finished.count(), 1);
        QVERIFY(!bench.port.isOpen());
        QVERIFY(!bench.session.mainWindow());
        QVERIFY(bench.wire().isEmpty());
    }

    void closingTheSetupFromTheMenuLeavesTheWindowAsItWas_data() {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Escape") << true;
        QTest::newRow("close request") << false;
    }

    // Leaving the dialog without Done must discard what was typed into it while keeping what was
    // changed outside it, and must resume the session without a new download.
    void closingTheSetupFromTheMenuLeavesTheWindowAsItWas() {
        QFETCH(bool, byEscape);
        SessionBench bench;
        bench.done(1);
        MainWindow* window = bench.session.mainWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A dragged limit, not yet committed, is the operator's and must survive.
        bench.session.configuration().setWorkingLimit(ServoLimitField::PanMax, 197);
        const QByteArray setupFile = fileContent(QStringLiteral("setup.res"));
        QSignalSpy finished(&bench.session, &DesktopProgram::finished);

        FileMenu::setup(*window);
        SetupDialog& dialog = bench.session.setupDialog();
        QVERIFY(!window->isEnabled());
        QTest::mouseClick(dialog.tiltMinimumBox(), Qt::LeftButton);
        dialog.tiltMinimumBox()->selectAll();
        // The tilt minimum 77 and port 2 exist only to be thrown away; either one turning up below
        // would mean that the cancelled dialog was applied.
        QTest::keyClicks(dialog.tiltMinimumBox(), QStringLiteral("77"));
        QTest::mouseClick(dialog.portButton(2), Qt::LeftButton);
        bench.board.clearReceivedLines();
        if (byEscape)
            QTest::keyClick(dialog.tiltMinimumBox(), Qt::Key_Escape);
        else
            dialog.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QVERIFY(!bench.session.hasSetupDialog());
        QCOMPARE(finished.count(), 0);
        QVERIFY(window->isEnabled());
        QVERIFY(!bench.session.state().isSetupOpen());
        QVERIFY(bench.session.state().isConnected());
        QVERIFY(bench.session.alarmPoll().isPolling());
        // Working pan maximum 197 and committed 220 stay apart: cancelling neither commits the
        // dragged limit nor resets it.
        QCOMPARE(bench.session.configuration().workingLimits(), (ServoLimits{30, 197, 30, 220}));
        QCOMPARE(bench.session.configuration().committedLimits(), (ServoLimits{30, 220, 30, 220}));
        QCOMPARE(bench.session.setup().comPortNo, 1);
        QCOMPARE(fileContent(QStringLiteral("setup.res")), setupFile);
        // The connection is resumed from the state before the dialog, so not a single line goes to
        // the board.
        QVERIFY(bench.wire().isEmpty());
        QVERIFY(bench.port.isOpen());
    }

    void closingTheMainWindowEndsTheProgramWhateverItsState() {
        SessionBench bench;
        bench.done(1);
        MainWindow* window = bench.session.mainWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QSignalSpy finished(&bench.session, &DesktopProgram::finished);
        FileMenu::setup(*window);
        QVERIFY(!window->isEnabled());

        // The window is disabled while Setup is open, but a close request must still be accepted,
        // and it takes the dialog and the port with it.
        QVERIFY(window->close());

        QCOMPARE(finished.count(), 1);
        QVERIFY(!bench.port.isOpen());
        QVERIFY(!bench.session.hasSetupDialog());
    }

    // The window answers the desktop while the link waits for the board; a close request
    // that arrives then is carried out once the wait has ended, never in its middle.
    void aCloseRequestDuringALinkWaitIsCarriedOutAfterIt() {
        SessionBench bench;
        bench.done(1);
        MainWindow* window = bench.session.mainWindow();
        QSignalSpy finished(&bench.session, &DesktopProgram::finished);
        // Posted rather than sent, so the event waits in the queue, which owns it, until something
        // handles events.
        QCoreApplication::postEvent(window, new QCloseEvent);

        EventPump().pump(); // what a wait of the link handles between its slices

        QCOMPARE(finished.count(), 0);
        QVERIFY(bench.port.isOpen());
        // Runs the event loop until the postponed close has been carried out, or fails when the
        // time limit is reached.
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!bench.port.isOpen());
    }

    // A download lasts past half a second (its 1-s drain): from its "Q" on it shows how far it
    // is, and the progress goes with it.
    void aDownloadShowsItsProgressOnceItLastsHalfASecond() {
        SessionBench bench;
        QStringList seen;
        // Looks for the progress window at the moment of each write, which gives one entry for
        // each line sent, in order.
        bench.port.onWrite = [&](QByteArrayView bytes) {
            QWidget* shown = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->objectName() == QStringLiteral("frmDownloadProgress") && top->isVisible())
                    shown = top;
            }
            seen << QString::fromLatin1(bytes.toByteArray().trimmed()) +
                        (shown ? QStringLiteral(" shown") : QStringLiteral(" hidden"));
        };

        bench.done(1);

        QCOMPARE(seen.value(0), QStringLiteral("M0 hidden"));
        // Entry 1 is the "Q" itself, so entry 2 is the first line after the record has arrived,
        // well past the half second.
        QCOMPARE(seen.value(2), QStringLiteral("S20 shown"));
        QCOMPARE(seen.last(), QStringLiteral("M0 shown"));
        // Hiding is not enough: once done() has returned, no top-level window of that name may
        // exist at all.
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY(top->objectName() != QStringLiteral("frmDownloadProgress"));
    }

    // A close request that comes while a message box runs its own event loop (a sequence may
    // show one between its exchanges) waits until the box is gone.
    void aCloseRequestWhileAMessageBoxRunsWaitsForIt() {
        SessionBench bench;
        bench.done(1);
        QSignalSpy finished(&bench.session, &DesktopProgram::finished);
        QEventLoop program;
        QEventLoop messageBox;
        // Starts at -1, so that a box that never ran cannot be mistaken for one that saw 0
        // finishes.
        int finishedInTheBox = -1;
        QTimer::singleShot(0, &program, [&] {
            // Queued before messageBox.exec(), so the close request arrives while the inner loop
            // is running.
            QTimer::singleShot(0, &messageBox, [&] { bench.session.mainWindow()->close(); });
            QTimer::singleShot(300, &messageBox, &QEventLoop::quit);
            messageBox.exec();
            // Read as soon as the inner loop ends, before the outer one handles anything more, so
            // the count covers the box's lifetime only.
            finishedInTheBox = int(finished.count());
            // Gives the outer loop half a second to carry out the postponed close before the test
            // goes on.
            QTimer::singleShot(500, &program, &QEventLoop::quit);
        });
        program.exec();

        QCOMPARE(finishedInTheBox, 0);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!bench.port.isOpen());
    }
};

// The generated main makes the application object that widgets need before any test runs. The moc
// file is included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
