/*
 * Builds a strip with two markers and two value labels as child widgets, whose shapes, names and
 * placing depend on the axis. Everything starts at the strip's corner; placeMarker later moves the
 * markers, and code outside the class moves the labels and sets their text.
 */
#include "LimitStrip.h"

#include "MapGeometry.h"

#include <QFontMetrics>

namespace {

// The value labels: as wide as the tilt strip, and a line of their text high.
constexpr double kValueWidthTwips = 255;
constexpr double kValueHeightTwips = 180;
constexpr double kValuePoints = 6.75;
constexpr double kSmallestValuePoints = 5;

QString nameFor(LimitStrip::Axis axis, const char* suffix) {
    return (axis == LimitStrip::Axis::Pan ? QStringLiteral("lblPan") : QStringLiteral("lblTilt")) +
           QLatin1StringView(suffix);
}

} // namespace

// m_axis is declared ahead of the child pointers and so is set before makeMarker and makeValue
// read it; that member order has to stay.
LimitStrip::LimitStrip(Axis axis, QWidget* parent)
    : TwipsPlaced<QWidget>(parent)
    , m_axis(axis)
    , m_minMarker(makeMarker("MinDrag"))
    , m_maxMarker(makeMarker("MaxDrag"))
    , m_minValue(makeValue("MinVal"))
    , m_maxValue(makeValue("MaxVal")) {
    setObjectName(axis == Axis::Pan ? QStringLiteral("fmePanAlter")
                                    : QStringLiteral("fmeTiltAlter"));
}

GlyphLabel* LimitStrip::makeMarker(const char* name) {
    const bool pan = m_axis == Axis::Pan;
    const Glyph glyph{pan ? GlyphShape::DownArrowhead : GlyphShape::RightArrowhead, 0};
    auto* marker = new GlyphLabel(glyph, Qt::black, true, this);
    marker->setObjectName(nameFor(m_axis, name));
    // The size matters before any placing, since placeMarker works out the corner from it.
    marker->setTwipsRect({0, 0, pan ? 225.0 : 195.0, 225.0});
    return marker;
}

TwipsPlaced<QLabel>* LimitStrip::makeValue(const char* name) {
    auto* label = new TwipsPlaced<QLabel>(this);
    label->setObjectName(nameFor(m_axis, name));
    label->setTwipsRect({0, 0, kValueWidthTwips, kValueHeightTwips});
    // The design's 6.75 points, smaller where the fonts at hand would not fit "255" in the
    // strip's width.
    QFont small = font();
    small.setBold(true);
    // Tries eight sizes from 6.75 down to 5 in steps of 0.25 and stops at the first that fits. If
    // none does, the font stays at 5 points.
    for (double points = kValuePoints; points >= kSmallestValuePoints; points -= 0.25) {
        small.setPointSizeF(points);
        // Compared with the label's size in pixels, which is why its rectangle is set beforehand.
        const QSize needed = QFontMetrics(small).size(0, QStringLiteral("255"));
        if (needed.width() <= label->width() && needed.height() <= label->height())
            break;
    }
    label->setFont(small);
    return label;
}

void LimitStrip::placeMarker(GlyphLabel* marker, int value) {
    marker->setTwipsTopLeft(m_axis == Axis::Pan
                                ? MapGeometry::panLimitMarkerTopLeft(value, marker->twipsSize())
                                : MapGeometry::tiltLimitMarkerTopLeft(value, marker->twipsSize()));
}

void LimitStrip::setZoom(double zoom, QPointF anchor) {
    // The anchor applies to the strip alone; the children are positioned inside it and take just
    // the zoom.
    TwipsPlaced<QWidget>::setZoom(zoom, anchor);
    m_minMarker->setZoom(zoom);
    m_maxMarker->setZoom(zoom);
    m_minValue->setZoom(zoom);
    m_maxValue->setZoom(zoom);
}
