// Moving and teaching the head from the window: node markers dragged over the map, the test
// alarm, limit markers dragged on their strips, and the direction pad.

#include "FileMenu.h"
#include "SessionBench.h"
#include "TimerTick.h"
#include "WindowBench.h"
#include "mainwindow/TopBar.h"
#include "map/GlyphLabel.h"
#include "settings/SettingsFile.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Drives the window with synthetic mouse events and compares the lines that reach a simulated
// board with what the window then shows and keeps as limits. Tests build their own bench, so their
// windows and boards start fresh, and a typical one shows the window, presses a marker, moves,
// releases and then reads the wire, the map and the status panels. Pan is mirrored between map and
// board: a map x of 100 travels as A155, while tilt travels unchanged as B. A press sends the
// go-to and picks up, a move drives the head, and the drop stores, so the order of events decides
// which lines are expected.
QPoint pixelsOf(QPointF twips) {
    // toPoint() rounds to the nearest whole pixel, so a position given in twips can come back
    // slightly off: 2000 twips is 133.3 pixels and becomes 133.
    return (twips / Twips::kPerPixel).toPoint();
}

// Mouse events go to the pressed marker, which keeps the mouse: positions are given on the map
// and turned into the marker's own coordinates.
QPoint onMarker(const QWidget* marker, QPoint mapPixels) {
    // The result holds only until the marker moves. Since a drag moves the marker, callers convert
    // again for each event instead of keeping an earlier result.
    return mapPixels - marker->pos();
}

// A whole drag with the left button: `marker` picked up at its centre, moved to `pixels` on
// `frame` (the map or a strip) and dropped there.
void dragTo(QWidget* marker, const QWidget& frame, QPoint pixels) {
    // The press at the centre leaves no offset between pointer and marker, so the marker's centre
    // lands where the pointer is sent, subject to the limits.
    QTest::mousePress(marker, Qt::LeftButton, {}, marker->rect().center());
    QTest::mouseMove(marker, marker->mapFrom(&frame, pixels));
    // mapFrom() is called a second time on purpose: the move has shifted the marker under the
    // pointer, and the coordinates used for the move would now name a different place on `frame`.
    QTest::mouseRelease(marker, Qt::LeftButton, {}, marker->mapFrom(&frame, pixels));
}

// The limits drawn and the limit markers placed, as after a Done.
void drawLimits(WindowBench& bench) {
    bench.window.showLimits();
}

// QVERIFY returns from this helper only, not from the test that called it. Callers therefore check
// QTest::currentTestFailed() afterwards and leave, or they would go on sending events to a window
// that never appeared.
void show(WindowBench& bench) {
    bench.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bench.window));
}

// The window shown with `limits` in force and committed, drawn as Done draws them.
void showWithLimits(WindowBench& bench, const ServoLimits& limits) {
    // The limits go in before they are drawn, so that the limit markers are placed from these
    // values. The window is shown last, and a failure in show() passes through here, so callers
    // need the same currentTestFailed() check.
    bench.configuration.takeSetupLimits(limits);
    drawLimits(bench);
    show(bench);
}

// Where the board stores node `node` (0..14), as a map point.
QPoint storedOnBoard(const BoardModel& board, int node) {
    // The board keeps its nodes in two arrays: numbers from kStoredNodes upward are sweep ends,
    // and their index starts again at 0.
    const BoardPosition stored = node < BoardState::kStoredNodes
                                     ? board.state().nodes[node]
                                     : board.state().sweepEnds[node - BoardState::kStoredNodes];
    // Turns the servo pan back into the map's x, the inverse of the 255 - x applied when sending:
    // a stored pan of 155 is x 100.
    return {255 - stored.pan, stored.tilt};
}

} // namespace

using namespace std::chrono_literals;

// QtTest runs the private slots one after another on a single object. A slot ending in _data fills
// the table for the slot of the same name, which then runs once per row and must fetch columns by
// the names and types declared there.
class TestMapDrag : public QObject {
    Q_OBJECT

private slots:
    // The position marker dragged over the map, pointer positions in map pixels (one pixel is
    // about 0.68 map units).
    void dragOverSnapsClampsAndSendsThePosition_data() {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QByteArrayList>("sent");
        // No limits are set by this test, so the bench's starting ones of 30..220 apply on both
        // axes. Pixel 325 is about 221.9 units, held at 220, and goes out as 255 - 220 = 35.
        QTest::newRow("beyond pan max holds on the line")
            << QPoint(325, 66) << QPoint(220, 45) << QByteArrayList{"A35", "B45"};
        QTest::newRow("far beyond")
            << QPoint(373, 66) << QPoint(220, 45) << QByteArrayList{"A35", "B45"};
        // The fractions in the row names count from the middle of the pixel: 185.5 * 15 / 22 is
        // 126.47 and 187.5 * 15 / 22 is 127.84. The pair lies on either side of a whole unit, so
        // cutting off the fraction would fail the second row.
        QTest::newRow("126.47 down to 126")
            << QPoint(185, 185) << QPoint(126, 126) << QByteArrayList{"A129", "B126"};
        QTest::newRow("127.84 up to 128")
            << QPoint(187, 187) << QPoint(128, 128) << QByteArrayList{"A127", "B128"};
        // Row 0 of the map is about 0.3 units and is raised to the tilt minimum of 30, while pan,
        // well inside its limits, is left alone.
        QTest::newRow("above tilt min")
            << QPoint(146, 0) << QPoint(100, 30) << QByteArrayList{"A155", "B30"};
    }

    void dragOverSnapsClampsAndSendsThePosition() {
        QFETCH(QPoint, pointer);
        QFETCH(QPoint, point);
        QFETCH(QByteArrayList, sent);
        WindowBench bench;
        show(bench);
        if (QTest::currentTestFailed())
            return;
        MapWidget& map = bench.parts.fmeNodes();
        // Index 15 is the position marker, which stands for the head itself and not for a stored
        // node.
        GlyphLabel* marker = map.nodeMarker(15);
        QTest::mousePress(marker, Qt::LeftButton, {}, marker->rect().center());
        bench.board.clearReceivedLines(); // the press drives the head to where it was picked up
        QTest::mouseMove(marker, onMarker(marker, pointer));
        // One move gives exactly one A and B pair, already clamped and rounded. A value sent
        // before clamping would appear here as an extra or different line.
        QCOMPARE(bench.wire(), QList<QByteArray>(sent));
        QCOMPARE(map.mapPointOfNode(15), point);
        // The marker snaps to the whole unit and does not stay under the raw pointer: a unit is 22
        // twips, so point 126 has its centre at 2772.
        QCOMPARE(map.nodeCentre(15), QPointF(point * 22));
        // The drag writes a blank after the colon. The pad and the pull after a limit drop are
        // expected without it, so the two forms cannot be swapped between tests.
        QCOMPARE(bench.parts.stbStatus().panelText(2), QStringLiteral(" Tilt: %1").arg(point.y()));
        QTest::mouseRelease(marker, Qt::LeftButton, {}, onMarker(marker, pointer));
    }

    void draggedAlarmNodeTakesItsNumberAlong() {
        WindowBench bench;
        show(bench);
        if (QTest::currentTestFailed())
            return;
        MapWidget& map = bench.parts.fmeNodes();
        // Taken before any drag, so that the last check can show that moving a step node leaves an
        // alarm number where it was.
        const QPointF label10 = map.alarmNumber(10)->twipsTopLeft();
        dragTo(map.nodeMarker(9), map, {146, 146});
        QCOMPARE(map.mapPointOfNode(9), QPoint(100, 100));
        QCOMPARE(map.alarmNumber(9)->twipsTopLeft(), map.nodeMarker(9)->twipsTopLeft());
        dragTo(map.nodeMarker(3), map, {219, 146});
        QCOMPARE(map.mapPointOfNode(3), QPoint(150, 100));
        QCOMPARE(map.alarmNumber(10)->twipsTopLeft(), label10);
    }

    void draggedSweepEndMovesItsEndOfTheLine() {
        WindowBench bench;
        show(bench);
        if (QTest::currentTestFailed())
            return;
        MapWidget& map = bench.parts.fmeNodes();
        // Node 13 is the first point of the sweep line, so the second point is the end that has to
        // stay put.
        const QPointF otherEnd = map.line(MapWidget::Line::Sweep).p2();
        dragTo(map.nodeMarker(13), map, {146, 73});
        QCOMPARE(map.mapPointOfNode(13), QPoint(100, 50));
        // The line runs through the marker's centre in twips: 100 * 22 = 2200 and 50 * 22 = 1100.
        QCOMPARE(map.line(MapWidget::Line::Sweep), QLineF(QPointF(2200, 1100), otherEnd));
    }

    // Disconnected, the marker still follows the pointer, but no A or B drives the head: the
    // board gets only the press's go-to and the drop's store, which are sent regardless.
    void disconnectedDragMovesWithoutDrivingTheHead() {
        WindowBench bench;
        show(bench);
        if (QTest::currentTestFailed())
            return;
        // The link is cut after the window is up and before the press, so the whole drag runs
        // disconnected.
        bench.link.setDisconnected(true);
        MapWidget& map = bench.parts.fmeNodes();
        dragTo(map.nodeMarker(2), map, {146, 73});
        QCOMPARE(bench.wire(), (QList<QByteArray>{"G2", "P2"}));
        QCOMPARE(map.mapPointOfNode(2), QPoint(100, 50));
        // The panel shows the servo value and not the map's x: 255 - 100 = 155. It follows the
        // drag although no A line went out.
        QCOMPARE(bench.parts.stbStatus().panelText(1), QStringLiteral("Pan: 155"));
    }

    void pressAndReleaseTeachesThePressPosition() {
        WindowBench bench;
        // The full range keeps clamping out of the test, so the pan found below comes from the
        // press position alone.
        bench.configuration.setWorkingLimits({0, 255, 0, 255});
        bench.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bench.window));
        MapWidget& map = bench.parts.fmeNodes();
        map.placeNode(3, {100, 100});
        // Three pixels right of the marker's centre: the node shifts there.
        GlyphLabel* marker = map.nodeMarker(3);
        // Three pixels are 45 twips, about two units, which is enough to change the rounded pan
        // and tell the press position from the node's old place at 100.
        const QPoint press = onMarker(marker, pixelsOf(map.nodeCentre(3)) + QPoint(3, 0));
        QTest::mousePress(marker, Qt::LeftButton, {}, press);
        // `press` is in the marker's own coordinates. Adding the marker's present position and
        // converting back gives the same spot on the marker, wherever the press has put it.
        QTest::mouseRelease(marker, Qt::LeftButton, {}, onMarker(marker, marker->pos() + press));
        const int pan = map.mapPointOfNode(3).x();
        QVERIFY(pan > 100);
        const QByteArray boardPan = QByteArray::number(255 - pan);
        // The press sends G3 and drives the head to the pointer. The drop drives it to the same
        // place again before P3, so the head stands at the taught position when the board stores
        // it. placeNode() above adds nothing to the wire.
        QCOMPARE(bench.wire(),
                 (QList<QByteArray>{"G3", "A" + boardPan, "B100", "A" + boardPan, "B100", "P3"}));
        QCOMPARE(bench.board.state().nodes[3], (BoardPosition{255 - pan, 100}));
        // The position marker has followed the head, so it now covers the node that was taught.
        QCOMPARE(map.nodeMarker(15)->twipsTopLeft(), map.nodeMarker(3)->twipsTopLeft());
    }

    void dropOverAnotherMarkerTeachesNothing() {
        WindowBench bench;
        bench.configuration.setWorkingLimits({0, 255, 0, 255});
        bench.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bench.window));
        MapWidget& map = bench.parts.fmeNodes();
        // The two nodes start far apart, so the path between them crosses open map before the
        // pointer reaches the other marker.
        map.placeNode(3, {60, 60});
        map.placeNode(5, {180, 180});
        GlyphLabel* marker = map.nodeMarker(3);
        QTest::mousePress(marker, Qt::LeftButton, {},
                          onMarker(marker, pixelsOf(map.nodeCentre(3))));
        QTest::mouseMove(marker, onMarker(marker, pixelsOf({2000, 2000})));
        // 2000 twips is 90.9 units, which rounds to 91. This proves that the drag was running,
        // without which the missing store lines below would mean nothing.
        QCOMPARE(map.mapPointOfNode(3), QPoint(91, 91)); // followed the pointer
        QTest::mouseMove(marker, onMarker(marker, pixelsOf(map.nodeCentre(5))));
        QTest::mouseRelease(marker, Qt::LeftButton, {},
                            onMarker(marker, pixelsOf(map.nodeCentre(5))));
        QVERIFY(!bench.wire().contains("P3"));
        QVERIFY(!bench.wire().contains("P5"));
        // The go-to belongs to the press and is sent whatever becomes of the drop. Finding it also
        // shows that the wire was recording.
        QVERIFY(bench.wire().contains("G3"));
        // The drag is over: moving the pointer on the marker moves nothing.
        const QPoint dropped = map.mapPointOfNode(3);
        QTest::mouseMove(marker, onMarker(marker, pixelsOf({2000, 2000})));
        QCOMPARE(map.mapPointOfNode(3), dropped);
    }

    // A drag that the lock cuts short never reaches its drop, so it taught nothing: the marker
    // goes back onto the node as the board stores it (an alarm node's number and the sweep line
    // with it), and Save writes that node.
    void dragCutShortShowsTheStoredNode_data() {
        QTest::addColumn<int>("node");
        QTest::addColumn<bool>("byAlarm"); // else by the mode list, from the keyboard
        QTest::newRow("step node, alarm reported") << 3 << true;
        QTest::newRow("alarm node, alarm reported") << 10 << true;
        QTest::newRow("sweep end, mode changed") << 13 << false;
        QTest::newRow("home node, mode changed") << 0 << false;
    }

    void dragCutShortShowsTheStoredNode() {
        QFETCH(int, node);
        QFETCH(bool, byAlarm);
        SessionBench bench;
        // This bench runs a whole session instead of a lone window, because the cases depend on
        // the session's alarm poll and on the main window it opens.
        bench.done(1);
        MainWindow& w = *bench.session.mainWindow();
        const WindowParts parts(w);
        w.activateWindow();
        // The keyboard row needs an active window: without it the mode list would not get the
        // focus and the key clicks would change no mode.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        MapWidget& map = parts.fmeNodes();
        const QPoint stored = storedOnBoard(bench.board, node);
        // Map and board have to agree before the drag, otherwise going back to the stored node and
        // going back to the picked-up place would be different results.
        QCOMPARE(map.mapPointOfNode(node), stored);
        GlyphLabel* marker = map.nodeMarker(node);
        // Marker position and sweep line are both recorded before the press, in twips, so the
        // later comparison also catches a shift too small to change the rounded map point.
        const QPointF pickedUpAt = marker->twipsTopLeft();
        const QLineF sweep = map.line(MapWidget::Line::Sweep);
        // The timer is found by its object name, so the name is part of what this test relies on.
        // A null result ends the test before the timer is used.
        auto* pollTimer = bench.session.findChild<QTimer*>(QStringLiteral("alarmPollTimer"));
        QVERIFY(pollTimer != nullptr);

        const QPoint centre = marker->rect().center();
        QTest::mousePress(marker, Qt::LeftButton, {}, centre);
        QTest::mouseMove(marker, centre + QPoint(30, 20));
        QVERIFY(map.mapPointOfNode(node) != stored); // it follows the pointer
        if (byAlarm) {
            // The input is raised at the bench clock's present time and the clock then moves 1 ms
            // on, so the poll fired by hand comes after the change. Nothing waits for real time to
            // pass.
            bench.board.setPirInput(2, true, bench.clock.now());
            bench.clock.advance(1ms);
            tick(*pollTimer);
        } else {
            QComboBox* modes = parts.fmeTopBar().modeList();
            // Down moves to the next entry and Return takes it. The mode read from the board
            // afterwards proves that the change really went through in the middle of the drag.
            modes->setFocus();
            QTest::keyClick(modes, Qt::Key_Down);
            QTest::keyClick(modes, Qt::Key_Return);
            QCOMPARE(bench.board.state().mode, 1);
        }
        // The button is still down as far as the events tell, so a move and a release still arrive
        // after the lock. Neither may pick the marker up again or teach the new place.
        QTest::mouseMove(marker, centre + QPoint(40, 30));
        QTest::mouseRelease(marker, Qt::LeftButton, {}, centre + QPoint(40, 30));

        QCOMPARE(marker->twipsTopLeft(), pickedUpAt);
        QCOMPARE(map.mapPointOfNode(node), stored);
        // The board is read a second time, since a late store would alter the board and the map
        // together and the comparison between them would not show it.
        QCOMPARE(storedOnBoard(bench.board, node), stored);
        if (NodeTable::isAlarmNode(node))
            QCOMPARE(map.alarmNumber(node)->twipsTopLeft(), pickedUpAt);
        // For the node 13 row this checks that the dragged end went back. For the other rows it
        // checks that the line was never disturbed.
        QCOMPARE(map.line(MapWidget::Line::Sweep), sweep);

        if (byAlarm) { // the display ends at the first quiet poll
            bench.board.setPirInput(2, false, bench.clock.now());
            bench.clock.advance(AlarmPoll::kPollInterval);
            tick(*pollTimer);
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("after.ovs"));
        // Saving and reading the file back shows that the abandoned position is not left in the
        // data behind the map, where the marker alone would not reveal it.
        FileMenu::save(w, bench.dialogs, path);
        const SettingsFile::Reading saved = SettingsFile::read(path);
        // The reading is a variant: get_if() gives null when it holds something other than a
        // configuration, and the check below stops before that pointer is followed.
        const auto* configuration = std::get_if<BoardConfiguration>(&saved);
        QVERIFY(configuration);
        // The file's nodes are compared as map points, so no mirroring of pan is applied here.
        QCOMPARE(configuration->nodes[node], stored);
    }

    void rightPressOnAnAlarmNodeRaisesATestAlarm() {
        WindowBench bench;
        show(bench);
        if (QTest::currentTestFailed())
            return;
        MapWidget& map = bench.parts.fmeNodes();
        GlyphLabel* alarmNode = map.nodeMarker(11);
        const QPoint before = map.mapPointOfNode(11);
        QTest::mousePress(alarmNode, Qt::RightButton, {}, alarmNode->rect().center());
        // A lone G11, without the A and B pair that follows a go-to when a press starts a drag.
        QCOMPARE(bench.wire(), QList<QByteArray>{"G11"});
        // No drag began: the pointer moved with the button held takes nothing along.
        QTest::mouseMove(alarmNode, onMarker(alarmNode, {146, 146}));
        QTest::mouseRelease(alarmNode, Qt::RightButton, {}, onMarker(alarmNode, {146, 146}));
        QCOMPARE(map.mapPointOfNode(11), before);
        QCOMPARE(bench.wire(), QList<QByteArray>{"G11"});
        // Node 11 is alarm 3: the same number stands in its store line T3 in
        // limitDragFollowsAndDropPullsTheNodesBeyond.
        QCOMPARE(bench.parts.fmeAlarms().alarmLamp(3)->palette().color(QPalette::WindowText),
                 QColor(255, 0, 0));
        // The go-to moves the head, so the position marker has to land on the node although
        // nothing was dragged.
        QCOMPARE(map.nodeMarker(15)->twipsTopLeft(), map.nodeMarker(11)->twipsTopLeft());
    }

    // What the press sends: the node's go-to (if it has one), then the head driven to the
    // pointer on the marker as picked up (the start nodes, clamped to the working limits
    // 30..220; the pixel under the pointer can lie a unit off the node).
    void pressSendsItsGoToAndPicksTheMarkerUp_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("button");
        QTest::addColumn<QByteArrayList>("pressed");
        // Together with rightPressOnAnAlarmNodeRaisesATestAlarm these rows fix the rule for the
        // buttons: the right button picks up a step node or the position marker just as the left
        // one does, and raises the test alarm on an alarm node.
        QTest::newRow("left on alarm node drags")
            << 9 << int(Qt::LeftButton) << QByteArrayList{"G9", "A225", "B31"};
        QTest::newRow("right on step node drags")
            << 2 << int(Qt::RightButton) << QByteArrayList{"G2", "A213", "B30"};
        QTest::newRow("sweep end has no go-to")
            << 13 << int(Qt::LeftButton) << QByteArrayList{"A225", "B49"};
        QTest::newRow("position marker has no go-to")
            << 15 << int(Qt::RightButton) << QByteArrayList{"A212", "B49"};
    }

    // The press picks the marker up: it follows the pointer, which drives the head there.
    void pressSendsItsGoToAndPicksTheMarkerUp() {
        QFETCH(int, index);
        QFETCH(int, button);
        QFETCH(QByteArrayList, pressed);
        WindowBench bench;
        show(bench);
        if (QTest::currentTestFailed())
            return;
        MapWidget& map = bench.parts.fmeNodes();
        GlyphLabel* marker = map.nodeMarker(index);
        const auto mouseButton = Qt::MouseButton(button);
        QTest::mousePress(marker, mouseButton, {}, marker->rect().center());
        QCOMPARE(bench.wire(), QList<QByteArray>(pressed));
        QTest::mouseMove(marker, onMarker(marker, {146, 146}));
        QCOMPARE(map.mapPointOfNode(index), QPoint(100, 100));
        // The move adds a single A and B pair to what the press sent, and the go-to is not
        // repeated.
        QCOMPARE(bench.wire(), QList<QByteArray>(pressed + QByteArrayList{"A155", "B100"}));
        QTest::mouseRelease(marker, mouseButton, {}, onMarker(marker, {146, 146}));
    }

    void limitDragFollowsAndDropPullsTheNodesBeyond() {
        WindowBench bench;
        showWithLimits(bench, {30, 220, 30, 220});
        if (QTest::currentTestFailed())
            return;
        MapWidget& map = bench.parts.fmeNodes();
        // Nodes 4, 11 and 15 lie beyond the coming pan maximum of 150 and stand for a step node,
        // an alarm node and the position marker. Node 2 lies inside and must stay untouched.
        map.placeNode(4, {200, 100});
        map.placeNode(11, {210, 30});
        map.placeNode(15, {230, 200});
        map.placeNode(2, {100, 100});
        LimitStrip& pan = bench.parts.fmePanAlter();
        GlyphLabel* marker = pan.maxMarker();
        const QPoint at150(220, pan.height() / 2); // 150.4 map units

        QTest::mousePress(marker, Qt::LeftButton, {}, marker->rect().center());
        QTest::mouseMove(marker, marker->mapFrom(&pan, at150));
        // The move already changes both the working and the committed limits. The drop adds the
        // pulling of the nodes, which is why the wire is still empty at this point.
        QCOMPARE(bench.configuration.workingLimits().panMax, 150);
        QCOMPARE(bench.configuration.committedLimits().panMax, 150);
        // The line is drawn at the whole unit, 150 * 22 = 3300 twips, and not at the raw pointer.
        QCOMPARE(map.line(MapWidget::Line::LimitPanMax).x1(), 3300.0);
        QCOMPARE(pan.maxValue()->text(), QStringLiteral("150"));
        QVERIFY(bench.wire().isEmpty());

        const Clock::Instant start = bench.clock.now();
        QTest::mouseRelease(marker, Qt::LeftButton, {}, marker->mapFrom(&pan, at150));
        // The nodes are pulled in index order, with pan cut to 150 (A105) and tilt kept. Node 4 is
        // stored with P4 and node 11 with T3, while the position marker is driven there but has
        // nothing to store.
        QCOMPARE(bench.wire(),
                 (QList<QByteArray>{"A105", "B100", "P4", "A105", "B30", "T3", "A105", "B200"}));
        // The pauses between commands are measured on the bench clock, so the pacing can be
        // checked without a real wait.
        QVERIFY(bench.clock.now() - start >= 3 * DeviceLink::kCommandPause);
        QCOMPARE(map.mapPointOfNode(4), QPoint(150, 100));
        QCOMPARE(map.mapPointOfNode(2), QPoint(100, 100));
        QCOMPARE(map.alarmNumber(11)->twipsTopLeft(), map.nodeMarker(11)->twipsTopLeft());
        // The position marker was pulled last, so the panels end on its values, pan 105 and tilt
        // 200.
        QCOMPARE(bench.parts.stbStatus().panelText(1), QStringLiteral("Pan: 105"));
        QCOMPARE(bench.parts.stbStatus().panelText(2), QStringLiteral(" Tilt:200"));
    }

    void limitMarkersOfOneAxisNeverOverlap() {
        WindowBench bench;
        showWithLimits(bench, {30, 220, 30, 220});
        if (QTest::currentTestFailed())
            return;
        LimitStrip& tilt = bench.parts.fmeTiltAlter();
        GlyphLabel* min = tilt.minMarker();
        GlyphLabel* max = tilt.maxMarker();
        dragTo(max, tilt, {tilt.width() / 2, 0});
        // Sent to the top edge, the maximum stops where its top meets the bottom of the minimum
        // marker.
        QCOMPARE(max->twipsTopLeft().y(), min->twipsTopLeft().y() + min->twipsSize().height());
        // The gap comes from the marker's height. The minimum stands at 30 * 22 = 660 twips, and
        // one marker height of 225 further on is 885, or 40.2 units, rounded to 40.
        QCOMPARE(bench.configuration.workingLimits().tiltMax, 40);

        // The same rule from the other side: the maximum now stays where it was left and the
        // minimum is pushed down against it.
        dragTo(min, tilt, {tilt.width() / 2, tilt.height() - 1});
        QCOMPARE(min->twipsTopLeft().y() + min->twipsSize().height(), max->twipsTopLeft().y());
        QVERIFY(bench.configuration.workingLimits().tiltMin <
                bench.configuration.workingLimits().tiltMax);
    }

    // Whole drags with the pointer on the first or last pixel of the map or a strip.
    void pointerOnTheEdgePixelsGivesZeroAnd255_data() {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<bool>("far");
        QTest::addColumn<int>("value");
        QTest::newRow("map, first pixel") << "map" << false << 0;
        QTest::newRow("map, last pixel") << "map" << true << 255;
        QTest::newRow("pan strip, first pixel") << "pan" << false << 0;
        QTest::newRow("pan strip, last pixel") << "pan" << true << 255;
        QTest::newRow("tilt strip, first pixel") << "tilt" << false << 0;
        QTest::newRow("tilt strip, last pixel") << "tilt" << true << 255;
    }

    void pointerOnTheEdgePixelsGivesZeroAnd255() {
        QFETCH(QString, frame);
        QFETCH(bool, far);
        QFETCH(int, value);
        WindowBench bench;
        // With the limits at the full range, clamping cannot hide a pointer that falls short of 0
        // or 255.
        showWithLimits(bench, {0, 255, 0, 255});
        if (QTest::currentTestFailed())
            return;
        QWidget* area = frame == u"map"   ? static_cast<QWidget*>(&bench.parts.fmeNodes())
                        : frame == u"pan" ? static_cast<QWidget*>(&bench.parts.fmePanAlter())
                                          : static_cast<QWidget*>(&bench.parts.fmeTiltAlter());
        // For the map rows this picks the tilt strip, but the value goes unused because the marker
        // is then taken from the map.
        LimitStrip* strip =
            frame == u"pan" ? &bench.parts.fmePanAlter() : &bench.parts.fmeTiltAlter();
        QWidget* marker = frame == u"map"
                              ? static_cast<QWidget*>(bench.parts.fmeNodes().nodeMarker(15))
                          : far ? static_cast<QWidget*>(strip->maxMarker())
                                : static_cast<QWidget*>(strip->minMarker());
        // The last pixel is width - 1. On the map that is pixel 373, whose middle is about 254.7
        // units and rounds to 255, while the first pixel's middle is about 0.3 and rounds to 0.
        const QPoint edge = far ? QPoint(area->width() - 1, area->height() - 1) : QPoint(0, 0);
        // Along the strip only; the cross coordinate stays on the strip.
        const QPoint target = frame == u"pan"    ? QPoint(edge.x(), area->height() / 2)
                              : frame == u"tilt" ? QPoint(area->width() / 2, edge.y())
                                                 : edge;
        QTest::mousePress(marker, Qt::LeftButton, {}, marker->rect().center());
        QTest::mouseMove(marker, marker->mapFrom(area, target));
        QTest::mouseRelease(marker, Qt::LeftButton, {}, marker->mapFrom(area, target));
        if (frame == u"map") {
            QCOMPARE(bench.state.headPosition(), QPoint(value, value));
            // Looks for the line instead of comparing the whole wire, because the press has
            // already driven the head to the marker's starting place.
            QVERIFY(bench.wire().contains("A" + QByteArray::number(255 - value)));
        } else if (frame == u"pan") {
            QCOMPARE(far ? bench.configuration.committedLimits().panMax
                         : bench.configuration.committedLimits().panMin,
                     value);
        } else {
            QCOMPARE(far ? bench.configuration.committedLimits().tiltMax
                         : bench.configuration.committedLimits().tiltMin,
                     value);
        }
    }

    // With the two limits of an axis closer than a marker, a click on one pushes it past the
    // end of its strip; nothing written may leave 0..255.
    void pushedLimitMarkerKeepsEveryValueInRange() {
        WindowBench bench;
        // Five units are 110 twips, less than half of a 225 twip marker, so the two markers of an
        // axis overlap from the start and cannot be kept apart inside the strip.
        showWithLimits(bench, {250, 255, 0, 5});
        if (QTest::currentTestFailed())
            return;
        // These nodes sit exactly on the outer edges, so a limit that is pushed past its end would
        // drag them, and the lines sent for them, out of range too.
        bench.parts.fmeNodes().placeNode(4, {255, 100});
        bench.parts.fmeNodes().placeNode(6, {100, 0});
        // Pan maximum and tilt minimum are the markers next to an end of their strip, one at 255
        // and the other at 0, so both directions of overflow are tried.
        for (GlyphLabel* marker :
             {bench.parts.fmePanAlter().maxMarker(), bench.parts.fmeTiltAlter().minMarker()})
            QTest::mouseClick(marker, Qt::LeftButton, {}, marker->rect().center());
        for (const ServoLimits& limits :
             {bench.configuration.workingLimits(), bench.configuration.committedLimits()}) {
            for (const int value : {limits.panMin, limits.panMax, limits.tiltMin, limits.tiltMax})
                QVERIFY2(value >= 0 && value <= 255, qPrintable(QString::number(value)));
        }
        for (const QByteArray& line : bench.wire()) {
            // Drops the command letter and reads the number after it, which covers positions as
            // well as node numbers.
            const int value = line.mid(1).toInt();
            QVERIFY2(value >= 0 && value <= 255, line.constData());
        }
        for (int i = 0; i < NodeTable::kNodes; ++i) {
            const QPoint point = bench.parts.fmeNodes().mapPointOfNode(i);
            QVERIFY(point.x() >= 0 && point.x() <= 255 && point.y() >= 0 && point.y() <= 255);
        }
    }

    void unwritableSetupIsReportedAfterTheDrop() {
        WindowBench bench;
        drawLimits(bench);
        show(bench);
        // From here on, committing fails with this text. It is set after the window is shown, so
        // the report can only come from the drags below.
        bench.host.commitError = QStringLiteral("disk full");
        GlyphLabel* marker = bench.parts.fmePanAlter().maxMarker();
        const QPoint centre = marker->rect().center();
        QTest::mousePress(marker, Qt::LeftButton, {}, centre);
        QTest::mouseMove(marker, centre - QPoint(10, 0));
        QTest::mouseMove(marker, centre - QPoint(20, 0));
        QVERIFY(bench.host.errors.isEmpty()); // no box while the button is held
        QTest::mouseRelease(marker, Qt::LeftButton, {}, centre - QPoint(20, 0));
        // Two moves were made under the failing commit, but a single report comes out, after the
        // release.
        QCOMPARE(bench.host.errors, QStringList{QStringLiteral("disk full")});

        // The next drag works and reports its own failure once, after its drop.
        const int before = bench.configuration.workingLimits().panMax;
        const QPoint start = marker->rect().center();
        QTest::mousePress(marker, Qt::LeftButton, {}, start);
        // The steps are in the marker's own coordinates, so each one counts from where the move
        // before it left the marker.
        for (const int step : {5, 10, 15})
            QTest::mouseMove(marker, start + QPoint(step, 0));
        // The working limit still follows the pointer although the setup cannot be written.
        QVERIFY(bench.configuration.workingLimits().panMax > before);
        QTest::mouseRelease(marker, Qt::LeftButton, {}, start + QPoint(15, 0));
        QCOMPARE(bench.host.errors.size(), 2);
    }

    // A press whose drag lost its release (a box took it) starts a new drag at once.
    void lostReleaseDoesNotSwallowTheNextPress() {
        WindowBench bench;
        drawLimits(bench);
        show(bench);
        GlyphLabel* panMax = bench.parts.fmePanAlter().maxMarker();
        QTest::mousePress(panMax, Qt::LeftButton, {}, panMax->rect().center());
        QTest::mouseMove(panMax, panMax->rect().center() - QPoint(10, 0));
        // QtTest remembers the held buttons between calls. Clearing them makes the next press look
        // like a fresh one with nothing else held, although the first marker never saw its
        // release.
        QTestPrivate::qtestMouseButtons = Qt::NoButton; // the release went to a box
        // The second press goes to a marker on the other strip, so a drag still tied to the first
        // one would leave the tilt limit unchanged.
        GlyphLabel* tiltMax = bench.parts.fmeTiltAlter().maxMarker();
        const int tiltBefore = bench.configuration.workingLimits().tiltMax;
        QTest::mousePress(tiltMax, Qt::LeftButton, {}, tiltMax->rect().center());
        QTest::mouseMove(tiltMax, tiltMax->rect().center() - QPoint(0, 30));
        QTest::mouseRelease(tiltMax, Qt::LeftButton, {}, tiltMax->rect().center() - QPoint(0, 30));
        QVERIFY(bench.configuration.workingLimits().tiltMax < tiltBefore);
    }

    // A node drag whose release never came (a box took it) taught nothing: the next press puts
    // its marker back where it was picked up.
    void nodeDragThatLostItsReleaseTaughtNothing() {
        WindowBench bench;
        showWithLimits(bench, {0, 255, 0, 255});
        if (QTest::currentTestFailed())
            return;
        MapWidget& map = bench.parts.fmeNodes();
        GlyphLabel* marker = map.nodeMarker(3);
        const QPointF pickedUpAt = marker->twipsTopLeft();
        QTest::mousePress(marker, Qt::LeftButton, {}, marker->rect().center());
        QTest::mouseMove(marker, marker->rect().center() + QPoint(30, 20));
        // Makes sure that the marker has really left its place, so that finding it back there
        // later means something.
        QVERIFY(marker->twipsTopLeft() != pickedUpAt);
        QTestPrivate::qtestMouseButtons = Qt::NoButton; // the release went to a box
        GlyphLabel* other = map.nodeMarker(5);
        // Any return of the first marker has to be caused by this press, as nothing else happens
        // to the window in between.
        QTest::mousePress(other, Qt::LeftButton, {}, other->rect().center());
        QTest::mouseRelease(other, Qt::LeftButton, {}, other->rect().center());
        QCOMPARE(marker->twipsTopLeft(), pickedUpAt);
        QVERIFY(!bench.wire().contains("P3"));
    }

    // Captions and value labels take no drop: nothing is taught or pulled there.
    void dropsOnCaptionsAndValueLabelsDoNothing() {
        WindowBench bench;
        showWithLimits(bench, {0, 255, 0, 255});
        if (QTest::currentTestFailed())
            return;
        MapWidget& map = bench.parts.fmeNodes();
        map.placeNode(3, {60, 60});
        GlyphLabel* node = map.nodeMarker(3);
        QLabel* caption = map.panCaption();
        // Caption and marker have different parents, so the point goes through global coordinates
        // to become one of the marker's own.
        const QPoint onCaption =
            node->mapFromGlobal(caption->mapToGlobal(caption->rect().center()));
        QTest::mousePress(node, Qt::LeftButton, {}, node->rect().center());
        QTest::mouseRelease(node, Qt::LeftButton, {}, onCaption);
        QVERIFY(!bench.wire().contains("P3"));

        // At x 200 this node lies beyond the new maximum of 150, so an accepted drop would pull it
        // and put lines on the wire.
        map.placeNode(4, {200, 100});
        bench.board.clearReceivedLines();
        GlyphLabel* panMax = bench.parts.fmePanAlter().maxMarker();
        QTest::mousePress(panMax, Qt::LeftButton, {}, panMax->rect().center());
        // 3300 twips is 150 units. The limit is set by this move, before the pointer goes to the
        // value label.
        QTest::mouseMove(
            panMax, panMax->mapFrom(&bench.parts.fmePanAlter(), QPoint(Twips::toPixels(3300), 5)));
        QLabel* value = bench.parts.fmePanAlter().maxValue();
        QTest::mouseRelease(panMax, Qt::LeftButton, {},
                            panMax->mapFromGlobal(value->mapToGlobal(value->rect().center())));
        // Refusing the drop does not undo the limit: the move has already committed 150, and only
        // the pulling of the nodes is left out.
        QCOMPARE(bench.configuration.committedLimits().panMax, 150);
        QCOMPARE(bench.wire(), QList<QByteArray>{}); // node 4 was not pulled
    }

    void directionPadStepsClampsAndSends_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QPoint>("end");
        QTest::addColumn<QByteArray>("lastA");
        QTest::addColumn<QByteArray>("lastB");
        // The centre button does not step: a single tick takes the head from 0,0 straight to
        // 127,127, sent as A128 because pan is mirrored.
        QTest::newRow("centre") << 4 << QPoint(0, 0) << 1 << QPoint(127, 127) << QByteArray("A128")
                                << QByteArray("B127");
        // Starting at 35, five ticks reach the limit of 30 and the other five hold there.
        QTest::newRow("left stops at pan min") << 3 << QPoint(35, 100) << 10 << QPoint(30, 100)
                                               << QByteArray("A225") << QByteArray("B100");
        // The head already stands on the limit, yet its position goes out at each tick.
        QTest::newRow("up holds at tilt min") << 0 << QPoint(100, 30) << 3 << QPoint(100, 30)
                                              << QByteArray("A155") << QByteArray("B30");
        QTest::newRow("right steps one unit a tick")
            << 1 << QPoint(100, 100) << 4 << QPoint(104, 100) << QByteArray("A151")
            << QByteArray("B100");
        QTest::newRow("down stops at tilt max") << 2 << QPoint(100, 218) << 5 << QPoint(100, 220)
                                                << QByteArray("A155") << QByteArray("B220");
    }

    void directionPadStepsClampsAndSends() {
        QFETCH(int, button);
        QFETCH(QPoint, start);
        QFETCH(int, ticks);
        QFETCH(QPoint, end);
        QFETCH(QByteArray, lastA);
        QFETCH(QByteArray, lastB);
        WindowBench bench;
        show(bench);
        if (QTest::currentTestFailed())
            return;
        bench.state.setHeadPosition(start);
        QPushButton* arrow = bench.parts.fmeArrows().directionButton(button);
        // The test fires this timer by hand, so the number of steps is exact and does not depend
        // on how long the button is held in real time.
        QTimer& repeat = bench.parts.timer("arrowRepeatTimer");
        QTest::mousePress(arrow, Qt::LeftButton);
        QVERIFY(repeat.isActive());
        QVERIFY(bench.wire().isEmpty()); // nothing moves at the press itself
        tick(repeat, ticks);
        QTest::mouseRelease(arrow, Qt::LeftButton);
        QVERIFY(!repeat.isActive());
        QCOMPARE(bench.state.headPosition(), end);
        // One A and one B for every tick, including those held at a limit: the ten ticks of the
        // left row give 20 lines.
        QCOMPARE(bench.wire().size(), 2 * ticks);
        QCOMPARE(bench.wire().at(bench.wire().size() - 2), lastA);
        QCOMPARE(bench.wire().last(), lastB);
        QCOMPARE(bench.parts.fmeNodes().mapPointOfNode(15), end);
        QCOMPARE(bench.parts.stbStatus().panelText(2), QStringLiteral(" Tilt:%1").arg(end.y()));
    }

    void padReleaseOutsideTheButtonStopsTheRepeat() {
        WindowBench bench;
        bench.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bench.window));
        bench.state.setHeadPosition({100, 100});
        QPushButton* left = bench.parts.fmeArrows().directionButton(3);
        QTimer& repeat = bench.parts.timer("arrowRepeatTimer");
        QTest::mousePress(left, Qt::LeftButton);
        QVERIFY(repeat.isActive());
        tick(repeat);
        QCOMPARE(bench.state.headPosition(), QPoint(99, 100)); // the held button is the left one
        // The point lies outside the button, where Qt emits no clicked(), so stopping the repeat
        // may not depend on that signal.
        QTest::mouseRelease(left, Qt::LeftButton, {}, QPoint(-40, -40));
        QVERIFY(!repeat.isActive());
    }
};

// These tests need real widgets, so the main function must create a full QApplication.
QTEST_MAIN(TestMapDrag)
#include "tst_mapdrag.moc"
