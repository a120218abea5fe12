#pragma once

#include <QLineF>
#include <QObject>
#include <QPointF>
#include <optional>

class DeviceLink;
class DragTracker;
class HeadCommands;
class GlyphLabel;
class LimitStrip;
class MapHost;
class MapWidget;
class OperatorLock;
class QWidget;
class OperatingState;

// The map's mouse handling: node markers picked up and dragged over the map (the head follows
// the pointer, the drop teaches the node), the test alarm of a right press on an alarm node,
// and the limit markers dragged along their strips (the limit follows, the drop pulls and
// re-teaches the nodes beyond it). Positions are in twips of the control named.
//
// Every press, drag-over and drop asks the operator lock first; a drag whose action becomes
// forbidden on the way (an alarm arrives, the mode changes) ends on the spot, without a drop.
// A node drag that ends so, or whose release never came, taught nothing: its marker goes back
// to where the board still has the node (the head stays where the drag drove it). The session
// state knows while a drag is on (the operator's hand is busy). A failure to write setup.res
// during a limit drag is reported once the drag is over, never with the button held.
class MapDrag final : public QObject {
    Q_OBJECT

public:
    MapDrag(QWidget& root, MapWidget& map, LimitStrip& pan, LimitStrip& tilt, DeviceLink& link,
            HeadCommands& commands, MapHost& host, const OperatorLock& lock, OperatingState& state,
            QObject* parent = nullptr);

    void onNodePressed(int index, Qt::MouseButton button);
    void onNodeDraggedOverMap(QWidget* source, QPointF twips);
    void onNodeDroppedOnMap(QWidget* source);
    void onLimitMarkerPressed(GlyphLabel* marker);
    void onLimitDraggedOverStrip(LimitStrip& strip, QWidget* source, QPointF twips);
    void onLimitDroppedOnStrip(LimitStrip& strip, QWidget* source);

    DragTracker& tracker() { return *m_tracker; }

private:
    void onPressed(QWidget* source, Qt::MouseButton button);
    void onDragOver(QWidget* target, QWidget* source, QPointF pixels);
    void onDropped(QWidget* target, QWidget* source, QPointF pixels);
    void onDragCancelled();
    void onDragEnded();
    void onLockChanged();
    // Whether the lock lets the operator act on `source` with `button` now.
    bool allowed(const QWidget* source, Qt::MouseButton button = Qt::LeftButton) const;
    // A pointer on `target` in the twips of the map or strip it belongs to.
    QPointF frameTwips(QWidget* target, QPointF pixels) const;
    bool isLimitMarker(const QWidget* widget) const;
    int nodeIndexOf(const QWidget* widget) const;
    LimitStrip* stripOfMarker(const QWidget* widget) const;
    void pullNodes(LimitStrip& strip, GlyphLabel* limitMarker, bool isMaximum);

    MapWidget& m_map;
    LimitStrip& m_pan;
    LimitStrip& m_tilt;
    DeviceLink& m_link;
    HeadCommands& m_commands;
    MapHost& m_host;
    const OperatorLock& m_lock;
    OperatingState& m_state;
    DragTracker* m_tracker;
    // The first failure to write setup.res during the current limit drag, shown at its end.
    QString m_setupFailure;
    // The node being dragged as it stood when it was picked up, put back if the drag is
    // cancelled; none while no stored node (0..14) is dragged.
    struct PickedUpNode {
        int index = 0;
        QPointF topLeft;  // twips
        QLineF sweepLine; // which a sweep end (13, 14) drags along
    };
    std::optional<PickedUpNode> m_pickedUp;
    // The node marker picked up last (0..14, or the position marker 15).
    int m_draggedNode = 0;
};
