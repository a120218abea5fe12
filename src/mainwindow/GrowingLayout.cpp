#include "GrowingLayout.h"

#include "map/LimitStrip.h"
#include "map/MapWidget.h"
#include "platform/Twips.h"

#include <QEvent>
#include <QResizeEvent>
#include <QWidget>
#include <algorithm>

namespace {

// The design's client area and the block of the map with its strips in it, in twips.
constexpr double kClientWidthTwips = 7575;
constexpr double kClientHeightTwips = 6885;
constexpr double kBlockTopTwips = 720;     // the pan strip's top, under the top bar
constexpr double kBlockWidthTwips = 5970;  // from the tilt strip's left to the map's right
constexpr double kBlockHeightTwips = 5850; // from the pan strip's top to the map's bottom
constexpr double kStatusHeightTwips = 255;

int pixels(double twips) {
    return Twips::toPixels(twips);
}

} // namespace

QSize GrowingLayout::designSize() {
    return {pixels(kClientWidthTwips), pixels(kClientHeightTwips)};
}

double GrowingLayout::zoomFor(QSize size) {
    const QSize design = designSize();
    const int blockWidth = pixels(kBlockWidthTwips);
    const int blockHeight = pixels(kBlockHeightTwips);
    const int besideBlock = design.width() - blockWidth;
    const int aroundBlock = design.height() - blockHeight;
    const double zoom = std::min(double(size.width() - besideBlock) / blockWidth,
                                 double(size.height() - aroundBlock) / blockHeight);
    return std::max(1.0, zoom);
}

GrowingLayout::GrowingLayout(QWidget& client, QWidget& topBar, MapWidget& map, LimitStrip& panStrip,
                             LimitStrip& tiltStrip, const std::vector<QWidget*>& rightColumn,
                             QWidget& statusBar)
    : QObject(&client)
    , m_topBar(topBar)
    , m_topBarOverhang(topBar.geometry().right() + 1 - designSize().width())
    , m_map(map)
    , m_panStrip(panStrip)
    , m_tiltStrip(tiltStrip)
    , m_statusBar(statusBar) {
    for (QWidget* widget : rightColumn)
        m_rightColumn.emplace_back(widget, widget->pos());
    client.installEventFilter(this);
}

bool GrowingLayout::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize)
        layOut(static_cast<QResizeEvent*>(event)->size());
    return QObject::eventFilter(watched, event);
}

void GrowingLayout::layOut(QSize size) {
    const double zoom = zoomFor(size);
    const QPointF anchor(0, kBlockTopTwips);
    m_panStrip.setZoom(zoom, anchor);
    m_tiltStrip.setZoom(zoom, anchor);
    m_map.setZoom(zoom, anchor);

    // The column keeps the design's gap to the map's right edge.
    const int columnShift = m_map.geometry().right() + 1 - pixels(kBlockWidthTwips);
    for (const auto& [widget, designPlace] : m_rightColumn)
        widget->move(designPlace + QPoint(columnShift, 0));
    m_topBar.resize(size.width() + m_topBarOverhang - m_topBar.x(), m_topBar.height());
    const int statusHeight = pixels(kStatusHeightTwips);
    m_statusBar.setGeometry(0, size.height() - statusHeight, size.width(), statusHeight);
}
