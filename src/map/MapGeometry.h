#pragma once

#include <QPoint>
#include <QPointF>
#include <QSizeF>

// The map of the servo range: 22 twips per servo unit, map unit 0 on the left (top) edge and
// 255 on the right (bottom) edge of a 5610-twip square. The placement rules that every marker
// move uses live here, in twips; nothing here knows a widget.
namespace MapGeometry {

inline constexpr int kTwipsPerUnit = 22;
inline constexpr int kMaxUnit = 255;
inline constexpr int kMapTwips = kMaxUnit * kTwipsPerUnit; // 5610
// Where the limit markers sit on their strips, and how far their value labels stand off.
inline constexpr double kPanMarkerCentreY = 70;
inline constexpr double kTiltMarkerCentreX = 150;
inline constexpr double kLimitValueOffset = 300;

// The integer nearest to v, an exact half going to the even neighbour (126.5 gives 126,
// 127.5 gives 128).
int nearest(double v);

// The top-left corner that centres a marker of `size` on map point `point`.
QPointF markerTopLeft(QPoint point, QSizeF size);
// The map point a marker stands on (the inverse of markerTopLeft).
QPoint mapPointOfMarker(QPointF topLeft, QSizeF size);
// The map point (not yet held to 0..255) under a pointer at `twips` on the map.
QPoint mapPointUnderPointer(QPointF twips);
// A pointer `pixel` pixels into a side of `pixelExtent` pixels that spans `twipsExtent` twips,
// in twips: the first pixel is 0 and the last the far edge, so that both ends of the range can
// be reached with the pointer (a plain 15 twips per pixel leaves the last unit out of reach).
double twipsOfPixel(double pixel, int pixelExtent, double twipsExtent);
// A servo value held to the map's range 0..255.
int toServoRange(int value);
// The centre of a marker, where the sweep line ends.
QPointF markerCentre(QPointF topLeft, QSizeF size);
// The top-left corner of a limit marker for limit value v on its strip.
QPointF panLimitMarkerTopLeft(int value, QSizeF size);
QPointF tiltLimitMarkerTopLeft(int value, QSizeF size);
// The position of a dotted centre line on a map side of `extent` twips: one unit before the
// middle (2783 on the 5610 map).
double centreLine(double extent);

} // namespace MapGeometry
