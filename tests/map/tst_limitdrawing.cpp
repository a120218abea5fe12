// Drawing the limits: lines, work area, limit markers and value labels; alarm labels and the
// sweep line following their markers.

#include "map/LimitDrawing.h"
#include "map/LimitStrip.h"
#include "map/MapGeometry.h"
#include "map/MapWidget.h"

#include <QtTest>

// Draws servo limits onto a map and its two strips and compares lines, work area, markers and
// labels with positions worked out by hand. Map units run from 0 to 255 and are 22 twips each, so
// 255 lies at 5610. The limit tests go through Map::draw, while the others place markers on a bare
// map and read them back. The declaration here lets ServoLimits travel through the test tables as
// a QVariant.
Q_DECLARE_METATYPE(ServoLimits)

class TestLimitDrawing : public QObject {
    Q_OBJECT

private:
    // Holds the three widgets that share one set of limits, so that a test draws them all in a
    // single call.
    struct Map {
        MapWidget map;
        LimitStrip pan{LimitStrip::Axis::Pan};
        LimitStrip tilt{LimitStrip::Axis::Tilt};
        // The map gets its size before anything is drawn on it.
        Map() { map.setTwipsRect({360, 960, MapGeometry::kMapTwips, MapGeometry::kMapTwips}); }

        void draw(const ServoLimits& limits) {
            LimitDrawing::drawLimitLines(map, limits);
            LimitDrawing::placeLimitMarkers(pan, tilt, limits);
            LimitDrawing::showLimitValues(pan, tilt, limits);
        }
    };

private slots:
    void linesAndWorkAreaFollowTheLimits_data() {
        QTest::addColumn<ServoLimits>("limits");
        QTest::addColumn<QRectF>("workArea");
        QTest::newRow("built-in 30..220")
            << ServoLimits{30, 220, 30, 220} << QRectF(660, 660, 4180, 4180);
        QTest::newRow("whole range on the edges")
            << ServoLimits{0, 255, 0, 255} << QRectF(0, 0, 5610, 5610);
        QTest::newRow("min equals max")
            << ServoLimits{100, 100, 10, 20} << QRectF(2200, 220, 0, 220);
    }

    void linesAndWorkAreaFollowTheLimits() {
        QFETCH(ServoLimits, limits);
        QFETCH(QRectF, workArea);
        Map m;
        m.draw(limits);
        QCOMPARE(m.map.workArea(), workArea);
        QCOMPARE(m.map.line(MapWidget::Line::LimitPanMin),
                 QLineF(workArea.left(), 0, workArea.left(), 5610));
        // For a QRectF, right() is exactly left plus width, here 660 + 4180 = 4840 = 220 * 22,
        // without the one-off of the integer QRect.
        QCOMPARE(m.map.line(MapWidget::Line::LimitPanMax),
                 QLineF(workArea.right(), 0, workArea.right(), 5610));
        QCOMPARE(m.map.line(MapWidget::Line::LimitTiltMin),
                 QLineF(0, workArea.top(), 5610, workArea.top()));
        QCOMPARE(m.map.line(MapWidget::Line::LimitTiltMax),
                 QLineF(0, workArea.bottom(), 5610, workArea.bottom()));
    }

    void valueLabelsStandBeyondTheirMarkers() {
        Map m;
        m.draw({30, 220, 40, 200});
        QCOMPARE(m.pan.minValue()->text(), QStringLiteral("30"));
        QCOMPARE(m.pan.maxValue()->text(), QStringLiteral("220"));
        QCOMPARE(m.tilt.minValue()->text(), QStringLiteral("40"));
        QCOMPARE(m.tilt.maxValue()->text(), QStringLiteral("200"));
        // Labels stand 300 twips outward from their markers, below the minimum and above the
        // maximum, so the two move apart rather than into the work area.
        QCOMPARE(m.pan.minValue()->twipsTopLeft(),
                 QPointF(m.pan.minMarker()->twipsTopLeft().x() - 300, 0));
        QCOMPARE(m.pan.maxValue()->twipsTopLeft(),
                 QPointF(m.pan.maxMarker()->twipsTopLeft().x() + 300, 0));
        QCOMPARE(m.tilt.minValue()->twipsTopLeft(),
                 QPointF(0, m.tilt.minMarker()->twipsTopLeft().y() - 300));
        QCOMPARE(m.tilt.maxValue()->twipsTopLeft(),
                 QPointF(0, m.tilt.maxMarker()->twipsTopLeft().y() + 300));
        // The centre of the marker, not its corner, stands on the limit: 30 * 22 = 660.
        QCOMPARE(m.pan.minMarker()->twipsTopLeft().x() + m.pan.minMarker()->twipsSize().width() / 2,
                 660.0);
    }

    // A marker left between two map points (a limit pull puts it at the limit's edge) stands on
    // the even neighbour.
    void halfUnitCentresStandOnTheEvenNeighbour() {
        MapWidget map;
        // 2233 / 22 = 101.5 and 2255 / 22 = 102.5, and both become 102. Rounding halves upward
        // would give 103 for the second.
        map.nodeMarker(1)->setTwipsTopLeft({2233 - 102, 2255 - 114}); // centre 2233, 2255
        QCOMPARE(map.mapPointOfNode(1), QPoint(102, 102));
    }

    void alarmLabelsAndSweepLineFollowTheirMarkers() {
        MapWidget map;
        map.placeNode(11, {200, 40});
        QCOMPARE(map.alarmNumber(11)->twipsTopLeft(), map.nodeMarker(11)->twipsTopLeft());
        map.placeNode(13, {10, 20});
        map.placeNode(14, {250, 20});
        // The line is joined after both ends have been placed: 10 * 22 = 220 and 250 * 22 = 5500,
        // at height 20 * 22 = 440.
        map.joinSweepLine();
        QCOMPARE(map.line(MapWidget::Line::Sweep), QLineF(220, 440, 5500, 440));
        // Reading the node back gives the units it was placed with, so the conversion to twips
        // loses nothing for whole units.
        QCOMPARE(map.mapPointOfNode(14), QPoint(250, 20));
    }
};

QTEST_MAIN(TestLimitDrawing)
#include "tst_limitdrawing.moc"
