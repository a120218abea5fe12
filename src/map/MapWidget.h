#pragma once

#include "GlyphLabel.h"
#include "NodeTable.h"
#include "TwipsPlaced.h"

#include <QLabel>
#include <QLineF>
#include <array>

// fmeNodes: the square map of the servo range. It paints its outline, centre lines, limit
// lines, white work area and sweep line, and carries the sixteen node markers, the alarm-number
// labels and the axis captions as child controls. All geometry is kept in twips.
class MapWidget final : public TwipsPlaced<QWidget> {
    Q_OBJECT

public:
    enum class Line {
        DeadCentre1,
        DeadCentre2,
        LimitPanMin,
        LimitTiltMin,
        LimitPanMax,
        LimitTiltMax,
        Sweep
    };
    static constexpr int kLines = 7;

    explicit MapWidget(QWidget* parent = nullptr);

    GlyphLabel* nodeMarker(int index) const { return m_nodeMarkers.at(index); }
    // The alarm-number label of alarm node `index` (9..12).
    TwipsPlaced<QLabel>* alarmNumber(int index) const {
        return m_alarmNumbers.at(index - NodeTable::kFirstAlarmNode);
    }
    TwipsPlaced<QLabel>* panCaption() const { return m_panCaption; }
    TwipsPlaced<QLabel>* tiltCaption() const { return m_tiltCaption; }

    QLineF line(Line id) const { return m_lines[index(id)].twips; }
    void setLine(Line id, const QLineF& twips);
    bool isLineVisible(Line id) const { return m_lines[index(id)].visible; }
    void setLineVisible(Line id, bool visible);

    QRectF outline() const { return m_outline; } // the map's frame
    void setOutline(const QRectF& twips);
    QRectF workArea() const { return m_workArea; } // the shaded area inside the limits
    void setWorkArea(const QRectF& twips);
    bool isWorkAreaVisible() const { return m_workAreaVisible; }
    void setWorkAreaVisible(bool visible);

    // Node marker `index` centred on `mapPoint`; an alarm node's number label follows it.
    void placeNode(int index, QPoint mapPoint);
    // The map point node marker `index` stands on.
    QPoint mapPointOfNode(int index) const;
    // The number label of alarm node `index` onto its marker.
    void alignAlarmLabel(int index);
    // The sweep line from the centre of marker 13 to the centre of marker 14.
    void joinSweepLine();
    // The position marker onto the home node's marker: the head was sent home.
    void placeMarkerAtHome();
    // The position marker onto node marker `index`, in front of it: the head was sent there.
    void placeMarkerOnNode(int index);
    // The centre of node marker `index`, in twips.
    QPointF nodeCentre(int index) const;

    // The map, its lines and everything it carries drawn `zoom` times the design size.
    void setZoom(double zoom, QPointF anchor = {}) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct MapLine {
        QLineF twips;
        bool visible = true;
    };
    static constexpr int index(Line id) { return static_cast<int>(id); }

    std::array<GlyphLabel*, NodeTable::kNodes> m_nodeMarkers{};
    std::array<TwipsPlaced<QLabel>*, 4> m_alarmNumbers{};
    TwipsPlaced<QLabel>* m_panCaption = nullptr;
    TwipsPlaced<QLabel>* m_tiltCaption = nullptr;
    std::array<MapLine, kLines> m_lines{};
    QRectF m_outline;
    QRectF m_workArea;
    bool m_workAreaVisible = true;
};
