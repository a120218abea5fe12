// The main window grown by the operator: the map, its strips and markers scaled with it while map
// units stay the logic, the panels beside it, and the window's place kept and put back on screen.

#include "WindowBench.h"
#include "mainwindow/AlarmLamps.h"
#include "mainwindow/ArrowsPanel.h"
#include "mainwindow/GrowingLayout.h"
#include "mainwindow/PirGrid.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/TopBar.h"
#include "mainwindow/WindowPlacement.h"
#include "map/GlyphLabel.h"
#include "map/LimitStrip.h"
#include "map/MapWidget.h"
#include "map/NodeTable.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void show(WindowBench& bench) {
    bench.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bench.window));
}

// Resizes the shown window so that its client area is `client` pixels, as a window manager does.
void growClientTo(MainWindow& window, QSize client) {
    window.resize(window.size() - window.surface()->size() + client);
    QTRY_COMPARE(window.surface()->size(), client);
}

// The map pixel whose centre lies on map unit `unit` along a side of `extent` pixels.
int pixelOfUnit(int unit, int extent) {
    return static_cast<int>(std::lround(unit * (extent - 1) / 255.0));
}

QPoint onMarker(const QWidget* marker, QPoint mapPixels) {
    return mapPixels - marker->pos();
}

} // namespace

class TestGrowingWindow : public QObject {
    Q_OBJECT

private slots:
    void designSizeKeepsTheDesignPlaces() {
        WindowBench bench;
        show(bench);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(bench.window.surface()->size(), GrowingLayout::designSize());
        QCOMPARE(bench.window.surface()->size(), QSize(505, 459));
        QCOMPARE(bench.parts.fmeNodes().geometry(), Twips::rect(360, 960, 5610, 5610));
        QCOMPARE(bench.parts.fmePanAlter().geometry(), Twips::rect(360, 720, 5610, 255));
        QCOMPARE(bench.parts.fmeTiltAlter().geometry(), Twips::rect(0, 960, 255, 5610));
        QCOMPARE(bench.parts.fmePIRs().geometry(), Twips::rect(6000, 1080, 1572, 2292));
        QCOMPARE(bench.parts.fmeAlarms().geometry(), Twips::rect(6000, 5400, 1572, 1212));
        QCOMPARE(bench.parts.stbStatus().geometry(), Twips::rect(0, 6630, 7575, 255));
        QCOMPARE(bench.parts.fmeTopBar().geometry(), Twips::rect(-120, -100, 7695, 720));
        QCOMPARE(bench.parts.fmeNodes().nodeMarker(NodeTable::kPositionMarker)->pos(),
                 QPoint(56, 64)); // 840, 960 twips
    }

    void zoomFollowsTheSmallerSide_data() {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<double>("zoom");
        QTest::newRow("design") << QSize(505, 459) << 1.0;
        QTest::newRow("below design") << QSize(300, 200) << 1.0;
        QTest::newRow("twice, both sides") << QSize(107 + 2 * 398, 69 + 2 * 390) << 2.0;
        QTest::newRow("wide: height rules") << QSize(2000, 69 + 390 * 3 / 2) << 1.5;
        QTest::newRow("tall: width rules") << QSize(107 + 398 * 3 / 2, 2000) << 1.5;
    }
    void zoomFollowsTheSmallerSide() {
        QFETCH(QSize, client);
        QFETCH(double, zoom);
        QCOMPARE(GrowingLayout::zoomFor(client), zoom);
    }

    // Grown by the operator, the window draws the map larger; a marker pressed where it is now
    // drawn and moved to the pixel of a map unit takes the head to that same unit.
    void grownWindowScalesTheMapAndKeepsMapUnits_data() {
        QTest::addColumn<double>("zoom");
        QTest::newRow("1.5 times") << 1.5;
        QTest::newRow("twice") << 2.0;
    }
    void grownWindowScalesTheMapAndKeepsMapUnits() {
        QFETCH(double, zoom);
        WindowBench bench;
        bench.window.showLimits();
        show(bench);
        if (QTest::currentTestFailed())
            return;
        const QSize client(107 + int(398 * zoom), 69 + int(390 * zoom) + 40);
        growClientTo(bench.window, client);
        if (QTest::currentTestFailed())
            return;

        MapWidget& map = bench.parts.fmeNodes();
        QCOMPARE(map.zoom(), zoom);
        QCOMPARE(map.twipsSize(), QSizeF(5610, 5610)); // the logic's map is the design's
        QCOMPARE(map.geometry(), QRect(qRound(24 * zoom), 48 + qRound(16 * zoom),
                                       qRound(374 * zoom), qRound(374 * zoom)));
        QCOMPARE(bench.parts.fmePanAlter().geometry().width(), map.width());
        QCOMPARE(bench.parts.fmeTiltAlter().geometry().height(), map.height());
        // The column stands beside the map, the status bar along the bottom.
        QCOMPARE(bench.parts.fmePIRs().x(), map.geometry().right() + 3);
        QCOMPARE(bench.parts.fmePIRs().size(), Twips::rect(0, 0, 1572, 2292).size());
        QCOMPARE(bench.parts.stbStatus().geometry(),
                 QRect(0, client.height() - 17, client.width(), 17));
        QCOMPARE(bench.parts.fmeTopBar().geometry(), QRect(-8, -7, client.width() + 8, 48));

        // Markers and limit markers drawn at the zoomed place of their twips.
        GlyphLabel* node2 = map.nodeMarker(2);
        QCOMPARE(node2->width(), qRound(node2->twipsSize().width() * zoom / 15));
        QCOMPARE(node2->pos(), (node2->twipsTopLeft() * zoom / 15).toPoint());
        GlyphLabel* panMin = bench.parts.fmePanAlter().minMarker();
        QCOMPARE(panMin->pos(), (panMin->twipsTopLeft() * zoom / 15).toPoint());

        GlyphLabel* marker = map.nodeMarker(NodeTable::kPositionMarker);
        QTest::mousePress(marker, Qt::LeftButton, {}, marker->rect().center());
        bench.board.clearReceivedLines();
        const QPoint target(pixelOfUnit(100, map.width()), pixelOfUnit(120, map.height()));
        QTest::mouseMove(marker, onMarker(marker, target));
        QCOMPARE(map.mapPointOfNode(NodeTable::kPositionMarker), QPoint(100, 120));
        QCOMPARE(bench.wire(), (QList<QByteArray>{"A155", "B120"}));
        QTest::mouseRelease(marker, Qt::LeftButton, {}, onMarker(marker, target));
        QCOMPARE(bench.state.headPosition(), QPoint(100, 120));

        // Back to the design size, everything is where the design has it.
        growClientTo(bench.window, GrowingLayout::designSize());
        QCOMPARE(map.geometry(), Twips::rect(360, 960, 5610, 5610));
        QCOMPARE(bench.parts.fmePIRs().geometry(), Twips::rect(6000, 1080, 1572, 2292));
    }

    void placeIsFittedOntoAScreen_data() {
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QRect>("fitted");
        QTest::newRow("on screen stays") << QRect(100, 100, 600, 500) << QRect(100, 100, 600, 500);
        QTest::newRow("off to the right, kept on the first")
            << QRect(5000, 100, 600, 500) << QRect(1920 - 600, 100, 600, 500);
        QTest::newRow("mostly on the second")
            << QRect(1900, 50, 600, 500) << QRect(1920, 50, 600, 500);
        QTest::newRow("above the top") << QRect(100, -300, 600, 500) << QRect(100, 0, 600, 500);
        QTest::newRow("larger than the second shrinks")
            << QRect(2000, 0, 3000, 2000) << QRect(1920, 0, 1366, 768);
        QTest::newRow("smaller than the minimum grows")
            << QRect(10, 10, 100, 100) << QRect(10, 10, 505, 480);
    }
    void placeIsFittedOntoAScreen() {
        QFETCH(QRect, place);
        QFETCH(QRect, fitted);
        const QList<QRect> screens{{0, 0, 1920, 1080}, {1920, 0, 1366, 768}};
        QCOMPARE(WindowPlacement::fitted(place, screens, {505, 480}), fitted);
    }

    // 1366 x 768 at a scale of 1.5 leaves 911 x 512, less a desktop panel: too short for the
    // window at its first size with its menu and title bars. The window is fitted whole onto such
    // a screen (and onto 2x's 683 x 384), its surface then scrolls: a click on the scroll bar
    // brings the alarm lamps and the status bar into view, and nothing is drawn smaller.
    void aScreenTooSmallGetsTheWholeWindowAndItsSurfaceScrolls() {
        WindowBench bench;
        show(bench);
        if (QTest::currentTestFailed())
            return;
        const QSize smallest =
            bench.window.minimumSizeHint().expandedTo(bench.window.minimumSize());
        const QSize frame(0, 24); // a title bar
        for (const QRect& screen : {QRect(0, 0, 911, 480), QRect(0, 0, 683, 384)}) {
            const QRect fit = WindowPlacement::fitted({128, 131, 505 + frame.width(), 520},
                                                      {screen}, smallest + frame);
            QVERIFY2(screen.contains(fit), qPrintable(QStringLiteral("%1 x %2 at %3,%4")
                                                          .arg(fit.width())
                                                          .arg(fit.height())
                                                          .arg(fit.x())
                                                          .arg(fit.y())));
        }

        bench.window.resize(505, 480 - 24);
        auto* surface = bench.window.surface();
        QTRY_VERIFY(surface->size() == GrowingLayout::designSize());
        auto* scroller = qobject_cast<QScrollArea*>(bench.window.centralWidget());
        QVERIFY(scroller);
        QScrollBar* bar = scroller->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        // Whether `widget` shows from its top to its bottom (the vertical scroll bar takes some
        // of the width: the surface scrolls sideways too).
        const auto inView = [scroller](const QWidget* widget) {
            const int top = widget->mapTo(scroller->viewport(), QPoint(0, 0)).y();
            return top >= 0 && top + widget->height() <= scroller->viewport()->height();
        };
        QVERIFY(!inView(&bench.parts.stbStatus()));
        // The scroll bar's lower arrow, pressed until the surface's foot shows.
        for (int click = 0; click < 50 && !inView(&bench.parts.stbStatus()); ++click)
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 3));
        QVERIFY(inView(&bench.parts.stbStatus()));
        QVERIFY(inView(&bench.parts.fmeAlarms()));
        QCOMPARE(bench.parts.fmeAlarms().geometry(), Twips::rect(6000, 5400, 1572, 1212));
    }

    // The window's size and place are kept as the operator leaves them and put back on a present
    // screen at the next start, even when they were saved on a screen that is gone.
    void placeIsKeptAndPutBackOnScreen() {
        QTemporaryDir dir;
        QSettings preferences(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        {
            WindowBench bench;
            new WindowPlacement(bench.window, preferences, QStringLiteral("window/geometry"));
            show(bench);
            if (QTest::currentTestFailed())
                return;
            bench.window.resize(600, 560);
            bench.window.move(screen.topLeft() + QPoint(20, 30));
            QTRY_COMPARE(preferences.value(QStringLiteral("window/geometry")).toRect(),
                         QRect(screen.topLeft() + QPoint(20, 30), QSize(600, 560)));
        }
        {
            WindowBench bench;
            new WindowPlacement(bench.window, preferences, QStringLiteral("window/geometry"));
            show(bench);
            QCOMPARE(bench.window.size(), QSize(600, 560));
            QCOMPARE(bench.window.pos(), screen.topLeft() + QPoint(20, 30));
            bench.window.close();
        }
        preferences.setValue(QStringLiteral("window/geometry"),
                             QRect(screen.right() + 4000, screen.bottom() + 3000, 9000, 9000));
        WindowBench bench;
        new WindowPlacement(bench.window, preferences, QStringLiteral("window/geometry"));
        show(bench);
        const QRect place(bench.window.pos(), bench.window.size());
        QVERIFY2(screen.contains(place.topLeft()),
                 qPrintable(QStringLiteral("%1,%2").arg(place.x()).arg(place.y())));
        QVERIFY(place.width() <= std::max(screen.width(), bench.window.minimumSizeHint().width()));
    }

    // At the first start (nothing kept yet) the window is as large as what it holds by the time
    // it is shown: a line added to the status bar after it was made (the MQTT bridge's) does
    // not cut the surface into a scrolled view.
    void firstStartFitsWhatWasAddedBeforeTheShow() {
        QTemporaryDir dir;
        QSettings preferences(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
        WindowBench bench;
        bench.window.statusBar()->addWidget(new QLabel(QStringLiteral("MQTT: off")), 1);
        new WindowPlacement(bench.window, preferences, QStringLiteral("window/geometry"));
        show(bench);
        const QWidget* surface = bench.window.surface();
        QCOMPARE(surface->visibleRegion().boundingRect(), surface->rect());
    }

    // Maximised, the window keeps the place it had, to be put back to at the next start.
    void aMaximisedWindowKeepsItsNormalPlace() {
        QTemporaryDir dir;
        QSettings preferences(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
        WindowBench bench;
        new WindowPlacement(bench.window, preferences, QStringLiteral("window/geometry"));
        show(bench);
        if (QTest::currentTestFailed())
            return;
        bench.window.resize(600, 560);
        QTRY_COMPARE(preferences.value(QStringLiteral("window/geometry")).toRect().size(),
                     QSize(600, 560));
        bench.window.showMaximized();
        QTRY_VERIFY(bench.window.size() != QSize(600, 560));
        QCoreApplication::processEvents();
        QCOMPARE(preferences.value(QStringLiteral("window/geometry")).toRect().size(),
                 QSize(600, 560));
    }
};

QTEST_MAIN(TestGrowingWindow)
#include "tst_growingwindow.moc"
