/*
 * Converts between pointer pixels, twips and servo units with functions that keep no state, so
 * they can be called in any order. Rounding to units goes through nearest. Points from
 * mapPointOfMarker and mapPointUnderPointer can lie outside 0..255, and the caller has to bound
 * them.
 */
#include "MapGeometry.h"

#include <algorithm>
#include <cmath>

namespace MapGeometry {

int nearest(double v) {
    const double floor = std::floor(v);
    const double fraction = v - floor;
    if (fraction > 0.5)
        return static_cast<int>(floor) + 1;
    if (fraction < 0.5)
        return static_cast<int>(floor);
    // The remainder of a negative odd number is -1, still not 0, so the even test holds below zero
    // too: -2.5 has floor -3 and gives -2.
    const auto lower = static_cast<long long>(floor);
    return static_cast<int>(lower % 2 == 0 ? lower : lower + 1);
}

QPointF markerTopLeft(QPoint point, QSizeF size) {
    return {point.x() * kTwipsPerUnit - size.width() / 2,
            point.y() * kTwipsPerUnit - size.height() / 2};
}

QPoint mapPointOfMarker(QPointF topLeft, QSizeF size) {
    const QPointF centre = markerCentre(topLeft, size);
    return {nearest(centre.x() / kTwipsPerUnit), nearest(centre.y() / kTwipsPerUnit)};
}

QPoint mapPointUnderPointer(QPointF twips) {
    return {nearest(twips.x() / kTwipsPerUnit), nearest(twips.y() / kTwipsPerUnit)};
}

double twipsOfPixel(double pixel, int pixelExtent, double twipsExtent) {
    // A side one pixel long would divide by zero below.
    if (pixelExtent < 2)
        return 0;
    return pixel * twipsExtent / (pixelExtent - 1);
}

int toServoRange(int value) {
    return std::clamp(value, 0, kMaxUnit);
}

QPointF markerCentre(QPointF topLeft, QSizeF size) {
    return {topLeft.x() + size.width() / 2, topLeft.y() + size.height() / 2};
}

QPointF panLimitMarkerTopLeft(int value, QSizeF size) {
    return {value * kTwipsPerUnit - size.width() / 2, kPanMarkerCentreY - size.height() / 2};
}

QPointF tiltLimitMarkerTopLeft(int value, QSizeF size) {
    return {kTiltMarkerCentreX - size.width() / 2, value * kTwipsPerUnit - size.height() / 2};
}

double centreLine(double extent) {
    return extent / 2 - kTwipsPerUnit;
}

} // namespace MapGeometry
