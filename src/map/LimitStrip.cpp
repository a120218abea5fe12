#include "LimitStrip.h"

#include "MapGeometry.h"

namespace {

QString nameFor(LimitStrip::Axis axis, const char* suffix) {
    return (axis == LimitStrip::Axis::Pan ? QStringLiteral("lblPan") : QStringLiteral("lblTilt")) +
           QLatin1StringView(suffix);
}

} // namespace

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
    marker->setTwipsRect({0, 0, pan ? 225.0 : 195.0, 225.0});
    return marker;
}

TwipsPlaced<QLabel>* LimitStrip::makeValue(const char* name) {
    auto* label = new TwipsPlaced<QLabel>(this);
    label->setObjectName(nameFor(m_axis, name));
    QFont small = font();
    small.setPointSizeF(6.75);
    small.setBold(true);
    label->setFont(small);
    label->setTwipsRect({0, 0, 255, 135});
    return label;
}

void LimitStrip::placeMarker(GlyphLabel* marker, int value) {
    marker->setTwipsTopLeft(m_axis == Axis::Pan
                                ? MapGeometry::panLimitMarkerTopLeft(value, marker->twipsSize())
                                : MapGeometry::tiltLimitMarkerTopLeft(value, marker->twipsSize()));
}
