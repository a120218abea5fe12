/*
 * Builds the map's child markers, labels and captions and paints the work area, lines and frame
 * beneath them. Geometry is stored in twips; the setters for painted items store a value and call
 * update(), and paintEvent turns it into pixels with the present zoom. Node positions live in the
 * markers themselves, and mapPointOfNode and nodeCentre read them back from there. The sweep line
 * and alarm numbers do not follow a marker by themselves: after a move, joinSweepLine and
 * alignAlarmLabel bring them along, the latter called by placeNode already.
 */
#include "MapWidget.h"

#include "MapGeometry.h"

#include <QPainter>
#include <cmath>

namespace {

// Where the position marker stands until the head's position is known, in twips.
constexpr QPointF kPositionMarkerStart{840, 960};

QFont fontOf(const QWidget* widget, double points, bool bold) {
    QFont font = widget->font();
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

MapWidget::MapWidget(QWidget* parent)
    : TwipsPlaced<QWidget>(parent) {
    setObjectName(QStringLiteral("fmeNodes"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    const QFont captionFont = fontOf(this, 13.5, true);
    m_panCaption = new TwipsPlaced<QLabel>(QStringLiteral("P A N"), this);
    m_panCaption->setObjectName(QStringLiteral("lblPanLim"));
    // The captions take the mouse as the controls they are: a drop on them does nothing.
    m_panCaption->setFont(captionFont);
    // Measures the text in the font just set, so it has to come after setFont.
    m_panCaption->adjustSize();
    m_panCaption->setTwipsRect({0, 120, Twips::fromPixels(m_panCaption->width()),
                                Twips::fromPixels(m_panCaption->height())});
    m_tiltCaption = new TwipsPlaced<QLabel>(QStringLiteral("T I L T"), this);
    m_tiltCaption->setObjectName(QStringLiteral("lblTiltLim"));
    m_tiltCaption->setFont(captionFont);
    m_tiltCaption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    for (int i = 0; i < NodeTable::kNodes; ++i) {
        const NodeTable::NodeStyle style = NodeTable::styleOf(i);
        auto* marker = new GlyphLabel(style.glyph, style.colour, style.bold, this);
        marker->setObjectName(QStringLiteral("lblNode(%1)").arg(i));
        // The nodes' markers are placed on their nodes by whoever shows a configuration.
        marker->setTwipsRect(
            {i == NodeTable::kPositionMarker ? kPositionMarkerStart : QPointF(), style.size});
        m_nodeMarkers[i] = marker;
    }
    const QFont numberFont = fontOf(this, 8.25, true);
    for (int i = NodeTable::kFirstAlarmNode; i <= NodeTable::kLastAlarmNode; ++i) {
        auto* label = new TwipsPlaced<QLabel>(QString::number(i - 8), this);
        label->setObjectName(QStringLiteral("lblAlarmNo(%1)").arg(i));
        label->setFont(numberFont);
        label->setAlignment(Qt::AlignCenter);
        // Mouse presses pass through the number to the bell marker under it, which its own label
        // would otherwise cover.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setTwipsRect({QPointF(), QSizeF(228, 228)});
        m_alarmNumbers[i - NodeTable::kFirstAlarmNode] = label;
    }
    // The position marker stays on top of every other marker.
    m_nodeMarkers[NodeTable::kPositionMarker]->raise();
    joinSweepLine();
}

void MapWidget::setLine(Line id, const QLineF& twips) {
    m_lines[index(id)].twips = twips;
    update();
}

void MapWidget::setLineVisible(Line id, bool visible) {
    m_lines[index(id)].visible = visible;
    update();
}

void MapWidget::setOutline(const QRectF& twips) {
    m_outline = twips;
    update();
}

void MapWidget::setWorkArea(const QRectF& twips) {
    m_workArea = twips;
    update();
}

void MapWidget::setWorkAreaVisible(bool visible) {
    m_workAreaVisible = visible;
    update();
}

void MapWidget::placeNode(int index, QPoint mapPoint) {
    GlyphLabel* marker = m_nodeMarkers.at(index);
    // Centring uses the marker's own size, so markers of different sizes on one point share a
    // centre, not a corner: at unit 100 a 204-twip marker starts at 2098 and a 225-twip one at
    // 2087.5.
    marker->setTwipsTopLeft(MapGeometry::markerTopLeft(mapPoint, marker->twipsSize()));
    if (NodeTable::isAlarmNode(index))
        alignAlarmLabel(index);
}

QPoint MapWidget::mapPointOfNode(int index) const {
    const GlyphLabel* marker = m_nodeMarkers.at(index);
    return MapGeometry::mapPointOfMarker(marker->twipsTopLeft(), marker->twipsSize());
}

void MapWidget::alignAlarmLabel(int index) {
    alarmNumber(index)->setTwipsTopLeft(m_nodeMarkers.at(index)->twipsTopLeft());
    // A drag raises the bell marker, which would then hide its number, so the number is raised
    // after it.
    alarmNumber(index)->raise();
}

QPointF MapWidget::nodeCentre(int index) const {
    const GlyphLabel* marker = m_nodeMarkers.at(index);
    return MapGeometry::markerCentre(marker->twipsTopLeft(), marker->twipsSize());
}

void MapWidget::placeMarkerAtHome() {
    nodeMarker(NodeTable::kPositionMarker)
        ->setTwipsTopLeft(nodeMarker(NodeTable::kHome)->twipsTopLeft());
}

void MapWidget::placeMarkerOnNode(int index) {
    GlyphLabel* marker = nodeMarker(NodeTable::kPositionMarker);
    marker->raise();
    // The two markers share their top-left corner, as after a drop.
    marker->setTwipsTopLeft(nodeMarker(index)->twipsTopLeft());
}

void MapWidget::joinSweepLine() {
    setLine(Line::Sweep,
            QLineF(nodeCentre(NodeTable::kSweepEnd1), nodeCentre(NodeTable::kSweepEnd2)));
}

// The anchor goes to the map alone; the children get only the factor. A child added to the map
// later needs its own call here to be zoomed along.
void MapWidget::setZoom(double zoom, QPointF anchor) {
    TwipsPlaced<QWidget>::setZoom(zoom, anchor);
    for (GlyphLabel* marker : m_nodeMarkers)
        marker->setZoom(zoom);
    for (TwipsPlaced<QLabel>* number : m_alarmNumbers)
        number->setZoom(zoom);
    m_panCaption->setZoom(zoom);
    m_tiltCaption->setZoom(zoom);
    update();
}

void MapWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double pixelsPerTwip = zoom() / Twips::kPerPixel;
    const auto toPixels = [pixelsPerTwip](const QLineF& twips) {
        return QLineF(twips.p1() * pixelsPerTwip, twips.p2() * pixelsPerTwip);
    };
    const auto rectToPixels = [pixelsPerTwip](const QRectF& twips) {
        return QRectF(twips.topLeft() * pixelsPerTwip, twips.size() * pixelsPerTwip);
    };

    // Filled first so that the lines and the frame are drawn over it. A default QRectF is invalid,
    // so nothing is filled until an area with positive width and height is set.
    if (m_workAreaVisible && m_workArea.isValid())
        p.fillRect(rectToPixels(m_workArea), Qt::white);

    const auto drawLine = [&](Line id, Qt::PenStyle style) {
        const MapLine& line = m_lines[index(id)];
        if (!line.visible)
            return;
        // The pen stays 1 pixel wide at any zoom, unlike the frame's below.
        p.setPen(QPen(Qt::black, 1, style));
        p.drawLine(toPixels(line.twips));
    };
    drawLine(Line::DeadCentre1, Qt::DotLine);
    drawLine(Line::DeadCentre2, Qt::DotLine);
    drawLine(Line::LimitPanMin, Qt::DashLine);
    drawLine(Line::LimitTiltMin, Qt::DashLine);
    drawLine(Line::LimitPanMax, Qt::DashLine);
    drawLine(Line::LimitTiltMax, Qt::DashLine);
    drawLine(Line::Sweep, Qt::SolidLine);

    if (m_outline.isValid()) {
        // A 2-pixel border (at the design size) drawn inside the rectangle.
        const double border = std::round(2 * zoom());
        // At zoom 1.3 the border is round(2.6) = 3 pixels. Below zoom 0.25 it rounds to 0, which
        // Qt draws as a one-pixel pen.
        p.setPen(QPen(Qt::black, border));
        p.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so moving the path in by half the width, 1.5 of 3 pixels,
        // keeps the border inside the rectangle.
        const double inset = border / 2;
        p.drawRect(rectToPixels(m_outline).adjusted(inset, inset, -inset, -inset));
    }
}
