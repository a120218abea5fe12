#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

class LimitStrip;
class MapWidget;
class QWidget;

// Lays out the main window's client area at any size from the design's up: the map and its two
// limit strips grow together by one zoom factor (as large as the area allows), the right-hand
// column (DISCONNECTED flag, PIR grid, pad, alarm lamps) keeps its size and stays beside the map,
// and the top bar and the status bar run the whole width. At the design size every control keeps
// the design's place to the pixel.
class GrowingLayout final : public QObject {
    Q_OBJECT

public:
    // The client area of the design, in pixels at the design size.
    static QSize designSize();
    // The map's zoom for a client area of `size` pixels: 1 at the design size, never below.
    static double zoomFor(QSize size);

    // `topBar`, `rightColumn` and `statusBar` are already at their design places.
    GrowingLayout(QWidget& client, QWidget& topBar, MapWidget& map, LimitStrip& panStrip,
                  LimitStrip& tiltStrip, const std::vector<QWidget*>& rightColumn,
                  QWidget& statusBar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut(QSize size);

    QWidget& m_topBar;
    int m_topBarOverhang; // how far the top bar reaches past the client's right edge
    MapWidget& m_map;
    LimitStrip& m_panStrip;
    LimitStrip& m_tiltStrip;
    std::vector<std::pair<QWidget*, QPoint>> m_rightColumn; // with its design place
    QWidget& m_statusBar;
};
