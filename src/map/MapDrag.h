#pragma once

#include <QObject>
#include <QPointF>

class DeviceLink;
class DragTracker;
class GlyphLabel;
class LimitStrip;
class MapHost;
class MapWidget;
class QWidget;

// The map's mouse handling: node markers picked up and dragged over the map (the head follows
// the pointer, the drop teaches the node), the test alarm of a right press on an alarm node,
// and the limit markers dragged along their strips (the limit follows, the drop pulls and
// re-teaches the nodes beyond it). Positions are in twips of the control named.
class MapDrag final : public QObject {
    Q_OBJECT

public:
    MapDrag(QWidget& root, MapWidget& map, LimitStrip& pan, LimitStrip& tilt, DeviceLink& link,
            MapHost& host, int& panPos, int& tiltPos, QObject* parent = nullptr);

    int DragNode = 0;

    void lblNode_MouseDown(int index, Qt::MouseButton button);
    void fmeNodes_DragOver(QWidget* source, QPointF twips);
    void fmeNodes_DragDrop(QWidget* source);
    void limitMarker_MouseDown(GlyphLabel* marker);
    void strip_DragOver(LimitStrip& strip, QWidget* source, QPointF twips);
    void strip_DragDrop(LimitStrip& strip, QWidget* source);

    DragTracker& tracker() { return *m_tracker; }

private:
    void onPressed(QWidget* source, Qt::MouseButton button);
    void onDragOver(QWidget* target, QWidget* source, QPointF pixels);
    void onDropped(QWidget* target, QWidget* source, QPointF pixels);
    bool isLimitMarker(const QWidget* widget) const;
    int nodeIndexOf(const QWidget* widget) const;
    LimitStrip* stripOfMarker(const QWidget* widget) const;
    void pullNodes(LimitStrip& strip, GlyphLabel* limitMarker, bool isMaximum);

    MapWidget& m_map;
    LimitStrip& m_pan;
    LimitStrip& m_tilt;
    DeviceLink& m_link;
    MapHost& m_host;
    int& m_panPos;
    int& m_tiltPos;
    DragTracker* m_tracker;
    bool m_setupFailureReported = false;
};
