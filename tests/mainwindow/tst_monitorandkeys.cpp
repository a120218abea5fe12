// The traffic monitor (records the traffic in order, changes none of it) and jogging the head
// with the keyboard (the same commands as the direction pad).

#include "FileMenu.h"
#include "MenuClick.h"
#include "SessionBench.h"
#include "TimerTick.h"
#include "WindowBench.h"
#include "WindowParts.h"
#include "mainwindow/ArrowsPanel.h"
#include "mainwindow/TopBar.h"
#include "mainwindow/TrafficMonitor.h"
#include "map/GlyphLabel.h"
#include "map/MapWidget.h"
#include "platform/Twips.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// A second download after the first Done, with or without the monitor open.
QList<QByteArray> secondDownload(bool monitorOpen, QStringList* monitored) {
    SessionBench bench;
    bench.done(1);
    MainWindow& w = *bench.session.mainWindow();
    const WindowParts parts(w);
    if (monitorOpen)
        MenuClick::pick(w, QStringLiteral("mnuView"), QStringLiteral("mnuVTraffic"));
    bench.board.clearReceivedLines();
    FileMenu::setup(*bench.session.mainWindow());
    bench.done(1);
    if (monitored)
        *monitored = parts.frmTrafficMonitor().lines();
    return bench.wire();
}

// The window shown, active, with the focus on its surface (where the keys jog).
void activate(WindowBench& bench) {
    bench.window.show();
    bench.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&bench.window));
    bench.window.setFocus();
}

// A key event as the window system hands it over: to the widget with the focus, through the
// application's routing, marked as the key's own repeat where `repeat` says so.
void keyEvent(bool press, Qt::Key key, Qt::KeyboardModifiers modifiers, bool repeat = false) {
    QTest::simulateEvent(QApplication::focusWidget(), press, key, modifiers, QString(), repeat);
}

// What the loop does once the input queued meanwhile is handled: the pad's pending fine step,
// when it asked for one.
void runDueFineStep(WindowBench& bench) {
    if (auto* fineStep = bench.window.findChild<QTimer*>(QStringLiteral("fineStepTimer"));
        fineStep && fineStep->isActive()) {
        fineStep->stop();
        tick(*fineStep);
    }
}

} // namespace

class TestMonitorAndKeys : public QObject {
    Q_OBJECT

private slots:
    void monitorRecordsADownloadInOrderAndChangesNothing() {
        QStringList monitored;
        const QList<QByteArray> withMonitor = secondDownload(true, &monitored);
        QCOMPARE(withMonitor, secondDownload(false, nullptr));

        QList<QByteArray> sent;
        for (const QString& line : std::as_const(monitored)) {
            QCOMPARE(line.section(u' ', 0, 0).size(), 12); // hh:mm:ss.zzz
            if (line.section(u' ', 1, 1) == u"->")
                sent << line.section(u' ', 2).toLatin1();
        }
        QList<QByteArray> expected;
        for (const QByteArray& command : withMonitor)
            expected << command + "<0D>";
        QCOMPARE(sent, expected);
        QVERIFY(monitored.filter(QStringLiteral(" <- ")).size() > 0);
    }

    void monitorShowsOtherBytesInHex() {
        QCOMPARE(TrafficMonitor::printable(QByteArray("A1\r\n\x00\xff", 6)),
                 QStringLiteral("A1<0D><0A><00><FF>"));
    }

    // A flood arrives in large chunks: each is listed over short lines, nothing left out.
    void longChunkIsListedOverBoundedLines() {
        WindowBench bench;
        MenuClick::pick(bench.window, QStringLiteral("mnuView"), QStringLiteral("mnuVTraffic"));
        QByteArray chunk(4000, '\0');
        for (qsizetype i = 0; i < chunk.size(); ++i)
            chunk[i] = static_cast<char>(i * 7);
        bench.port.injectReceived(chunk);
        bench.link.port().readAll();
        const QStringList lines = bench.parts.frmTrafficMonitor().lines();
        QString listed;
        for (const QString& line : lines) {
            const QString bytes = line.section(u' ', 2);
            QVERIFY(bytes.size() <= 4 * TrafficMonitor::kBytesPerLine);
            listed += bytes;
        }
        QCOMPARE(listed, TrafficMonitor::printable(chunk));
    }

    void closedMonitorListensToNothing() {
        SessionBench bench;
        bench.done(1);
        MainWindow& w = *bench.session.mainWindow();
        const WindowParts parts(w);
        MenuClick::pick(w, QStringLiteral("mnuView"), QStringLiteral("mnuVTraffic")); // opened
        MenuClick::pick(w, QStringLiteral("mnuView"), QStringLiteral("mnuVTraffic")); // and closed
        QVERIFY(parts.frmTrafficMonitor().isHidden());
        bench.session.link().SendCommand("M0");
        QVERIFY(parts.frmTrafficMonitor().lines().isEmpty());
    }

    void arrowKeysJogLikeTheButtons() {
        WindowBench bench;
        bench.state.setHeadPosition({100, 100});
        bench.window.show();
        bench.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&bench.window));
        bench.window.setFocus();
        QTimer& repeat = bench.parts.timer("arrowRepeatTimer");

        // Each key's tick shows on the wire which button it holds.
        QTest::keyPress(&bench.window, Qt::Key_Left);
        QVERIFY(repeat.isActive());
        tick(repeat);
        QTest::keyRelease(&bench.window, Qt::Key_Left);
        QVERIFY(!repeat.isActive());
        QTest::keyPress(&bench.window, Qt::Key_Home);
        tick(repeat);
        QTest::keyRelease(&bench.window, Qt::Key_Home);
        QCOMPARE(bench.wire(), (QList<QByteArray>{"A156", "B100", "A128", "B127"}));
    }

    void shiftArrowMovesOneUnitPerPress_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QList<QByteArray>>("sent");
        // "A" carries 255 - pan; the working limits are 30..220 on both axes.
        QTest::newRow("left") << int(Qt::Key_Left) << QPoint(100, 100)
                              << QList<QByteArray>{"A156", "B100", "A157", "B100"};
        QTest::newRow("right") << int(Qt::Key_Right) << QPoint(100, 100)
                               << QList<QByteArray>{"A154", "B100", "A153", "B100"};
        QTest::newRow("up") << int(Qt::Key_Up) << QPoint(100, 100)
                            << QList<QByteArray>{"A155", "B99", "A155", "B98"};
        QTest::newRow("down at the limit") << int(Qt::Key_Down) << QPoint(100, 219)
                                           << QList<QByteArray>{"A155", "B220", "A155", "B220"};
    }

    void shiftArrowMovesOneUnitPerPress() {
        QFETCH(int, key);
        QFETCH(QPoint, start);
        QFETCH(QList<QByteArray>, sent);
        WindowBench bench;
        bench.state.setHeadPosition({start.x(), start.y()});
        bench.window.show();
        bench.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&bench.window));
        bench.window.setFocus();
        QTimer& repeat = bench.parts.timer("arrowRepeatTimer");

        for (int press = 0; press < 2; ++press) {
            QTest::keyClick(&bench.window, Qt::Key(key), Qt::ShiftModifier);
            QVERIFY(!repeat.isActive());
        }
        QCOMPARE(bench.wire(), sent);
    }

    // Shift+Right held while each step waits for the board: the key's repeats pile up behind the
    // wait and reach the window together, with the release last when the hand let go meanwhile.
    void heldShiftArrowStepsOnceForTheRepeatsQueuedBehindAStep_data() {
        QTest::addColumn<bool>("releasedDuringTheStep");
        QTest::addColumn<QList<QByteArray>>("sent");
        QTest::newRow("still held: one more step")
            << false << QList<QByteArray>{"A155", "B100", "A154", "B100"};
        QTest::newRow("let go: nothing after the release")
            << true << QList<QByteArray>{"A155", "B100"};
    }

    void heldShiftArrowStepsOnceForTheRepeatsQueuedBehindAStep() {
        QFETCH(bool, releasedDuringTheStep);
        QFETCH(QList<QByteArray>, sent);
        WindowBench bench;
        bench.state.setHeadPosition({99, 100});
        activate(bench);
        bench.settle();

        keyEvent(true, Qt::Key_Right, Qt::ShiftModifier); // steps at once, waiting for the board
        for (int repeat = 0; repeat < 8; ++repeat)
            keyEvent(true, Qt::Key_Right, Qt::ShiftModifier, true);
        if (releasedDuringTheStep)
            keyEvent(false, Qt::Key_Right, Qt::ShiftModifier);
        runDueFineStep(bench);
        QCOMPARE(bench.wire(), sent);
    }

    // Node 4 held at a point of the map while an arrow key is struck: the drop teaches the point
    // the drag chose, and the key moved nothing.
    void arrowKeysDoNotJogWhileAMarkerIsHeld_data() {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Right") << int(Qt::NoModifier);
        QTest::newRow("Shift+Right") << int(Qt::ShiftModifier);
    }

    void arrowKeysDoNotJogWhileAMarkerIsHeld() {
        QFETCH(int, modifiers);
        WindowBench bench;
        activate(bench);
        MapWidget& map = bench.parts.fmeNodes();
        GlyphLabel* node = map.nodeMarker(4);
        // About map point (161, 162): twips (3542, 3564).
        const QPoint target = (QPointF(3542, 3564) / Twips::kPerPixel).toPoint();
        QTest::mousePress(node, Qt::LeftButton, {}, node->rect().center());
        QTest::mouseMove(node, target - node->pos());
        const QPoint held = map.mapPointOfNode(4);

        QTimer& repeat = bench.parts.timer("arrowRepeatTimer");
        const auto keys = Qt::KeyboardModifiers(modifiers);
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Right, keys);
        tick(repeat);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Right, keys);
        QTest::mouseRelease(node, Qt::LeftButton, {}, target - node->pos());
        QCOMPARE(bench.board.state().nodes[4], (BoardPosition{255 - held.x(), held.y()}));
        QCOMPARE(map.mapPointOfNode(4), held);
        QCOMPARE(bench.wire().last(), QByteArray("P4"));
    }

    void keysStayWithTextBoxesAndALockedPad() {
        WindowBench bench;
        bench.window.show();
        bench.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&bench.window));
        QLineEdit* pan = bench.parts.fmeTopBar().pan()->box();
        pan->setFocus();
        QTest::keyPress(pan, Qt::Key_Left);
        QVERIFY(!bench.parts.timer("arrowRepeatTimer").isActive());

        bench.window.setFocus();
        bench.parts.fmeTopBar().modeList()->setCurrentIndex(
            1); // the pad is locked outside Direct Control
        bench.window.setFocus();
        QTest::keyPress(&bench.window, Qt::Key_Up);
        QVERIFY(!bench.parts.timer("arrowRepeatTimer").isActive());
    }
};

QTEST_MAIN(TestMonitorAndKeys)
#include "tst_monitorandkeys.moc"
