// Map geometry: rounding twips to servo units and the marker placement rules.

#include "map/MapGeometry.h"

#include <QtTest>

using namespace MapGeometry;

// Checks the arithmetic that ties twips to servo units and markers to the points they stand for,
// with plain numbers and no window. A unit is 22 twips. Positions round to the nearest unit, and
// markers are placed by their top left corner, half their size before their point, so placing and
// reading back must cancel out.
class TestMapGeometry : public QObject {
    Q_OBJECT

private slots:
    void nearestRoundsHalvesToEven_data() {
        QTest::addColumn<double>("twips");
        QTest::addColumn<int>("units");
        // Exact halves go to the even neighbour: 2783 / 22 is 126.5 and gives 126, while 2805 / 22
        // is 127.5 and gives 128.
        QTest::newRow("11 is 0.5") << 11.0 << 0;
        QTest::newRow("33 is 1.5") << 33.0 << 2;
        QTest::newRow("2783 is 126.5") << 2783.0 << 126;
        QTest::newRow("2794 is 127") << 2794.0 << 127;
        QTest::newRow("2805 is 127.5") << 2805.0 << 128;
        QTest::newRow("just above a half") << 2783.5 << 127;
        QTest::newRow("just below a half") << 2804.0 << 127;
        QTest::newRow("negative half") << -11.0 << 0;
        QTest::newRow("negative 1.5") << -33.0 << -2;
        QTest::newRow("right edge") << 5610.0 << 255;
    }

    void nearestRoundsHalvesToEven() {
        QFETCH(double, twips);
        QFETCH(int, units);
        QCOMPARE(mapPointUnderPointer({twips, twips}), QPoint(units, units));
    }

    void markerIsCentredOnItsPointAndReadsItBack_data() {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QPointF>("topLeft");
        QTest::newRow("home at the origin")
            << QPoint(0, 0) << QSizeF(204, 228) << QPointF(-102, -114);
        // 127 * 22 is 2794, less half of 225 gives 2681.5. The half twip must survive, so corners
        // are not rounded.
        QTest::newRow("position marker 127,127")
            << QPoint(127, 127) << QSizeF(225, 225) << QPointF(2681.5, 2681.5);
        QTest::newRow("bell at the far corner")
            << QPoint(255, 255) << QSizeF(228, 228) << QPointF(5496, 5496);
    }

    void markerIsCentredOnItsPointAndReadsItBack() {
        QFETCH(QPoint, point);
        QFETCH(QSizeF, size);
        QFETCH(QPointF, topLeft);
        QCOMPARE(markerTopLeft(point, size), topLeft);
        QCOMPARE(mapPointOfMarker(topLeft, size), point);
        QCOMPARE(markerCentre(topLeft, size), QPointF(point * kTwipsPerUnit));
    }

    void limitMarkersStandOverTheirLines() {
        QCOMPARE(panLimitMarkerTopLeft(30, {225, 225}), QPointF(660 - 112.5, 70 - 112.5));
        QCOMPARE(tiltLimitMarkerTopLeft(220, {195, 225}), QPointF(150 - 97.5, 4840 - 112.5));
    }

    // Half of the map's 5610 twips is 2805, and one unit less is 2783.
    void centreLinesLieOneUnitBeforeTheMiddle() { QCOMPARE(centreLine(kMapTwips), 2783.0); }
};

// Nothing here needs a display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestMapGeometry)
#include "tst_mapgeometry.moc"
