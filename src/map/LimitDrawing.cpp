/*
 * Turns servo limits into map lines, a work area, strip markers and value labels, storing nothing
 * itself. Pan values are x positions and tilt values y positions; they are scaled to twips here
 * for the map, while the strips convert them in placeMarker. Labels take their place from the
 * markers, so markers have to be placed first.
 */
#include "LimitDrawing.h"

#include "LimitStrip.h"
#include "MapGeometry.h"
#include "MapWidget.h"

using MapGeometry::kTwipsPerUnit;

namespace LimitDrawing {

void drawLimitLines(MapWidget& map, const ServoLimits& working) {
    const double height = map.twipsSize().height();
    const double width = map.twipsSize().width();
    const double panMin = working.panMin * kTwipsPerUnit;
    const double panMax = working.panMax * kTwipsPerUnit;
    const double tiltMin = working.tiltMin * kTwipsPerUnit;
    const double tiltMax = working.tiltMax * kTwipsPerUnit;
    map.setLine(MapWidget::Line::LimitPanMin, QLineF(panMin, 0, panMin, height));
    map.setLine(MapWidget::Line::LimitPanMax, QLineF(panMax, 0, panMax, height));
    map.setLine(MapWidget::Line::LimitTiltMin, QLineF(0, tiltMin, width, tiltMin));
    map.setLine(MapWidget::Line::LimitTiltMax, QLineF(0, tiltMax, width, tiltMax));
    // Limits of 20 and 200 give an area starting at 20 units and 180 wide. Nothing here sorts
    // them, so a minimum above its maximum would make the size negative.
    map.setWorkArea(QRectF(panMin, tiltMin, panMax - panMin, tiltMax - tiltMin));
}

// The place follows the marker but the number is the committed one, so the two can differ while a
// working limit is not yet committed.
void showLimitValues(LimitStrip& pan, LimitStrip& tilt, const ServoLimits& committed) {
    using MapGeometry::kLimitValueOffset;
    // The offset is added for a maximum and subtracted for a minimum, and only the coordinate
    // along the strip is changed.
    pan.maxValue()->setTwipsLeft(pan.maxMarker()->twipsTopLeft().x() + kLimitValueOffset);
    pan.maxValue()->setText(QString::number(committed.panMax));
    pan.minValue()->setTwipsLeft(pan.minMarker()->twipsTopLeft().x() - kLimitValueOffset);
    pan.minValue()->setText(QString::number(committed.panMin));
    tilt.maxValue()->setTwipsTop(tilt.maxMarker()->twipsTopLeft().y() + kLimitValueOffset);
    tilt.maxValue()->setText(QString::number(committed.tiltMax));
    tilt.minValue()->setTwipsTop(tilt.minMarker()->twipsTopLeft().y() - kLimitValueOffset);
    tilt.minValue()->setText(QString::number(committed.tiltMin));
}

void placeLimitMarkers(LimitStrip& pan, LimitStrip& tilt, const ServoLimits& working) {
    tilt.placeMarker(tilt.minMarker(), working.tiltMin);
    tilt.placeMarker(tilt.maxMarker(), working.tiltMax);
    pan.placeMarker(pan.minMarker(), working.panMin);
    pan.placeMarker(pan.maxMarker(), working.panMax);
}

void showLimits(MapWidget& map, LimitStrip& pan, LimitStrip& tilt, const ServoLimits& working,
                const ServoLimits& committed) {
    drawLimitLines(map, working);
    placeLimitMarkers(pan, tilt, working);
    // Last, because it reads the marker positions set just above.
    showLimitValues(pan, tilt, committed);
}

} // namespace LimitDrawing
