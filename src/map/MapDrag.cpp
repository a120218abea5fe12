/*
 * Turns the tracker's signals into marker moves, head commands and limit changes. A press the lock
 * allows begins a drag; each drag-over converts the pointer to twips of the map or strip it
 * belongs to and moves the marker; the drop works from what the drag-overs left, not from the
 * pointer. The press sets m_draggedNode, which the node handlers read later, so they need a press
 * before them. The cancel handler reads m_pickedUp and the end handler clears it, so a cancel must
 * be signalled before the end.
 */
#include "MapDrag.h"

#include "DragTracker.h"
#include "LimitDrawing.h"
#include "LimitStrip.h"
#include "MapGeometry.h"
#include "MapHost.h"
#include "MapWidget.h"
#include "link/DeviceLink.h"
#include "session/HeadCommands.h"
#include "session/HeadConfiguration.h"
#include "session/OperatingState.h"
#include "session/OperatorLock.h"

#include <QWidget>

using MapGeometry::kTwipsPerUnit;
using MapGeometry::nearest;

MapDrag::MapDrag(QWidget& root, MapWidget& map, LimitStrip& pan, LimitStrip& tilt, DeviceLink& link,
                 HeadCommands& commands, MapHost& host, const OperatorLock& lock,
                 OperatingState& state, QObject* parent)
    : QObject(parent)
    , m_map(map)
    , m_pan(pan)
    , m_tilt(tilt)
    , m_link(link)
    , m_commands(commands)
    , m_host(host)
    , m_lock(lock)
    , m_state(state)
    , m_tracker(new DragTracker(root, this)) {
    m_tracker->addTarget(&map);
    m_tracker->addTarget(&pan);
    m_tracker->addTarget(&tilt);
    for (int i = 0; i < NodeTable::kNodes; ++i) {
        m_tracker->watch(map.nodeMarker(i));
        m_tracker->addTarget(map.nodeMarker(i));
    }
    for (LimitStrip* strip : {&pan, &tilt}) {
        for (GlyphLabel* marker : {strip->minMarker(), strip->maxMarker()}) {
            m_tracker->watch(marker);
            m_tracker->addTarget(marker);
        }
    }
    connect(m_tracker, &DragTracker::pressed, this, &MapDrag::onPressed);
    connect(m_tracker, &DragTracker::dragOver, this, &MapDrag::onDragOver);
    connect(m_tracker, &DragTracker::dropped, this, &MapDrag::onDropped);
    connect(m_tracker, &DragTracker::cancelled, this, &MapDrag::onDragCancelled);
    connect(m_tracker, &DragTracker::ended, this, &MapDrag::onDragEnded);
    connect(&m_lock, &OperatorLock::changed, this, &MapDrag::onLockChanged);
}

int MapDrag::nodeIndexOf(const QWidget* widget) const {
    for (int i = 0; i < NodeTable::kNodes; ++i) {
        if (m_map.nodeMarker(i) == widget)
            return i;
    }
    return -1;
}

LimitStrip* MapDrag::stripOfMarker(const QWidget* widget) const {
    for (LimitStrip* strip : {&m_pan, &m_tilt}) {
        if (widget == strip->minMarker() || widget == strip->maxMarker())
            return strip;
    }
    return nullptr;
}

bool MapDrag::isLimitMarker(const QWidget* widget) const {
    return stripOfMarker(widget) != nullptr;
}

bool MapDrag::allowed(const QWidget* source, Qt::MouseButton button) const {
    // The button counts only on alarm nodes, where a right press asks for TestAlarm. Drag-overs,
    // drops and lock changes leave it at the left-button default and so ask for MoveNode or
    // DragLimit.
    if (isLimitMarker(source))
        return m_lock.allows(OperatorLock::Action::DragLimit);
    const int index = nodeIndexOf(source);
    if (NodeTable::isAlarmNode(index) && button == Qt::RightButton)
        return m_lock.allows(OperatorLock::Action::TestAlarm);
    return m_lock.allows(OperatorLock::Action::MoveNode);
}

// Asks again for the source of the running drag. An alarm that appears ends a node drag but not a
// limit drag, since OperatorLock refuses DragLimit only while the window is disabled.
void MapDrag::onLockChanged() {
    if (const QWidget* source = m_tracker->source(); source != nullptr && !allowed(source))
        m_tracker->cancel();
}

QPointF MapDrag::frameTwips(QWidget* target, QPointF pixels) const {
    auto* frame = static_cast<TwipsPlaced<QWidget>*>(&m_map);
    if (target == &m_pan || target == m_pan.minMarker() || target == m_pan.maxMarker())
        frame = &m_pan;
    else if (target == &m_tilt || target == m_tilt.minMarker() || target == m_tilt.maxMarker())
        frame = &m_tilt;
    // mapTo needs the frame to be an ancestor of the target, which is why a limit marker is
    // measured against its own strip and not against the map.
    const QPointF inFrame = target == frame ? pixels : target->mapTo(frame, pixels);
    // Scaling by the frame's present pixel size takes any zoom into account: on a side 375 pixels
    // wide spanning 5610 twips, pixel 187 gives 187 * 5610 / 374 = 2805.
    return {MapGeometry::twipsOfPixel(inFrame.x(), frame->width(), frame->twipsSize().width()),
            MapGeometry::twipsOfPixel(inFrame.y(), frame->height(), frame->twipsSize().height())};
}

void MapDrag::onPressed(QWidget* source, Qt::MouseButton button) {
    if (!allowed(source, button))
        return;
    if (const int index = nodeIndexOf(source); index >= 0)
        onNodePressed(index, button);
    else if (isLimitMarker(source))
        onLimitMarkerPressed(static_cast<GlyphLabel*>(source));
    // A right press on an alarm node begins no drag, so the flag goes up only when the tracker
    // holds a source afterwards.
    if (m_tracker->source() != nullptr)
        m_state.setDragging(true);
}

void MapDrag::onDragOver(QWidget* target, QWidget* source, QPointF pixels) {
    if (!allowed(source))
        return;
    const QPointF twips = frameTwips(target, pixels);
    // The target alone picks the handler. Each handler then turns away sources of the wrong kind,
    // so a limit marker over the map or a node over a strip does nothing.
    if (target == &m_map) {
        onNodeDraggedOverMap(source, twips);
    } else if (const int index = nodeIndexOf(target); index >= 0) {
        // A marker takes part only while it is the one dragged.
        if (index == m_draggedNode)
            onNodeDraggedOverMap(source, twips);
    } else if (target == &m_pan || target == &m_tilt) {
        onLimitDraggedOverStrip(*static_cast<LimitStrip*>(target), source, twips);
    } else if (LimitStrip* strip = stripOfMarker(target)) {
        onLimitDraggedOverStrip(*strip, source, twips);
    }
}

void MapDrag::onDropped(QWidget* target, QWidget* source, QPointF) {
    if (!allowed(source))
        return;
    if (target == &m_map) {
        onNodeDroppedOnMap(source);
    } else if (const int index = nodeIndexOf(target); index >= 0) {
        if (index == m_draggedNode)
            onNodeDroppedOnMap(source);
    } else if (target == &m_pan || target == &m_tilt) {
        onLimitDroppedOnStrip(*static_cast<LimitStrip*>(target), source);
    } else if (LimitStrip* strip = stripOfMarker(target)) {
        onLimitDroppedOnStrip(*strip, source);
    }
}

void MapDrag::onDragCancelled() {
    if (!m_pickedUp)
        return;
    // The saved corner is put back as it was, without the rounding to whole units that placeNode
    // would bring. The number label does not follow setTwipsTopLeft and has to be aligned
    // separately.
    m_map.nodeMarker(m_pickedUp->index)->setTwipsTopLeft(m_pickedUp->topLeft);
    if (NodeTable::isAlarmNode(m_pickedUp->index))
        m_map.alignAlarmLabel(m_pickedUp->index);
    if (m_pickedUp->index == NodeTable::kSweepEnd1 || m_pickedUp->index == NodeTable::kSweepEnd2)
        m_map.setLine(MapWidget::Line::Sweep, m_pickedUp->sweepLine);
}

void MapDrag::onDragEnded() {
    m_pickedUp.reset();
    m_state.setDragging(false);
    // The exchange empties the stored text before reporting, so the next drag starts with none and
    // can record its own first failure.
    if (const QString failure = std::exchange(m_setupFailure, QString()); !failure.isEmpty())
        m_host.reportError(failure);
}

void MapDrag::onNodePressed(int index, Qt::MouseButton button) {
    if (NodeTable::isAlarmNode(index) && button == Qt::RightButton) {
        // Alarms count from 1: node 11 gives 11 - 9 + 1 = alarm 3.
        m_host.raiseTestAlarm(index - NodeTable::kFirstAlarmNode + 1);
    } else {
        m_draggedNode = index;
        // The position marker shows the head, which stays where a drag drives it; every other
        // marker shows a node the board stores.
        if (index != NodeTable::kPositionMarker)
            m_pickedUp = PickedUpNode{index, m_map.nodeMarker(index)->twipsTopLeft(),
                                      m_map.line(MapWidget::Line::Sweep)};
        m_tracker->beginDrag(m_map.nodeMarker(index));
        m_map.nodeMarker(index)->raise();
    }
    // Reached by both branches, so a test alarm press sends the go-to command for its node as
    // well.
    m_commands.sendGoToNode(index);
}

void MapDrag::onNodeDraggedOverMap(QWidget* source, QPointF twips) {
    if (isLimitMarker(source))
        return;
    QPoint point = MapGeometry::mapPointUnderPointer(twips);
    const ServoLimits limits = m_commands.configuration().workingLimits();
    // The minimum is applied last and wins if the pair is ever reversed: with panMin 200 and
    // panMax 100 each x becomes 200. std::clamp would be undefined there.
    point.setX(std::max(std::min(point.x(), limits.panMax), limits.panMin));
    point.setY(std::max(std::min(point.y(), limits.tiltMax), limits.tiltMin));
    m_state.setHeadPosition(point);
    m_map.placeNode(m_draggedNode, point);
    m_host.showPosition(true);
    // While disconnected, the marker and line move without driving the head. With a link, a false
    // result from driveHeadTo leaves the sweep line where it was for this step, though the marker
    // and the stored head position have already moved.
    if (!m_link.isDisconnected() && !m_commands.driveHeadTo(point))
        return;
    // placeNode centres the marker on the same product, so the line's end meets the marker's
    // centre: map point (100, 50) gives (2200, 1100). Marker 13 owns p1 and marker 14 owns p2, as
    // in joinSweepLine.
    const QPointF end(point.x() * kTwipsPerUnit, point.y() * kTwipsPerUnit);
    if (m_draggedNode == NodeTable::kSweepEnd1)
        m_map.setLine(MapWidget::Line::Sweep, QLineF(end, m_map.line(MapWidget::Line::Sweep).p2()));
    else if (m_draggedNode == NodeTable::kSweepEnd2)
        m_map.setLine(MapWidget::Line::Sweep, QLineF(m_map.line(MapWidget::Line::Sweep).p1(), end));
}

void MapDrag::onNodeDroppedOnMap(QWidget* source) {
    if (isLimitMarker(source))
        return;
    GlyphLabel* position = m_map.nodeMarker(NodeTable::kPositionMarker);
    position->raise();
    position->setTwipsTopLeft(m_map.nodeMarker(m_draggedNode)->twipsTopLeft());
    m_commands.teachNode(m_draggedNode, m_state.headPosition());
}

void MapDrag::onLimitMarkerPressed(GlyphLabel* marker) {
    // Nothing is saved for a cancel, because each step of a limit drag goes to commitSetup as it
    // happens.
    m_tracker->beginDrag(marker);
}

void MapDrag::onLimitDraggedOverStrip(LimitStrip& strip, QWidget* source, QPointF twips) {
    GlyphLabel* minimum = strip.minMarker();
    GlyphLabel* maximum = strip.maxMarker();
    if (source != minimum && source != maximum)
        return;
    auto* marker = static_cast<GlyphLabel*>(source);
    const bool pan = strip.axis() == LimitStrip::Axis::Pan;
    // Along the strip: x on the pan strip, y on the tilt strip; the cross coordinate is fixed.
    const auto along = [pan](const GlyphLabel* m) {
        return pan ? m->twipsTopLeft().x() : m->twipsTopLeft().y();
    };
    const auto length = [pan](const GlyphLabel* m) {
        return pan ? m->twipsSize().width() : m->twipsSize().height();
    };
    const auto setAlong = [pan](GlyphLabel* m, double value) {
        pan ? m->setTwipsLeft(value) : m->setTwipsTop(value);
    };
    double position = pan ? twips.x() : twips.y();
    const QSizeF size = marker->twipsSize();
    marker->setTwipsTopLeft(pan ? QPointF(position - size.width() / 2,
                                          MapGeometry::kPanMarkerCentreY - size.height() / 2)
                                : QPointF(MapGeometry::kTiltMarkerCentreX - size.width() / 2,
                                          position - size.height() / 2));

    // The markers may touch but not pass. With both 220 twips long and the minimum's corner at
    // 2000, a maximum dragged to corner 2100 is set to 2220; its centre is then 2330, and the
    // limit becomes 106 (2330 / 22 = 105.9).
    if (along(minimum) + length(minimum) > along(maximum)) {
        if (marker == maximum)
            setAlong(maximum, along(minimum) + length(minimum));
        else
            setAlong(minimum, along(maximum) - length(minimum));
        position = along(marker) + length(marker) / 2;
    }
    const bool isMaximum = marker == maximum;
    const ServoLimitField field =
        pan ? (isMaximum ? ServoLimitField::PanMax : ServoLimitField::PanMin)
            : (isMaximum ? ServoLimitField::TiltMax : ServoLimitField::TiltMin);
    // A marker pushed by its partner can stand beyond the end of the strip; the limit cannot.
    // The map redraws the lines and the value labels from the configuration's change signals.
    HeadConfiguration& configuration = m_commands.configuration();
    const ServoLimits committedBefore = configuration.committedLimits();
    configuration.setWorkingLimit(field,
                                  MapGeometry::toServoRange(nearest(position / kTwipsPerUnit)));
    // The commit runs at each step; only the storing of its error depends on m_setupFailure being
    // empty, which keeps the first text.
    if (const QString error = m_host.commitSetup(); !error.isEmpty() && m_setupFailure.isEmpty())
        m_setupFailure = error;
    // The value labels follow the markers also where the committed limits did not change.
    if (configuration.committedLimits() == committedBefore)
        LimitDrawing::showLimitValues(m_pan, m_tilt, configuration.committedLimits());
}

void MapDrag::onLimitDroppedOnStrip(LimitStrip& strip, QWidget* source) {
    if (source == strip.maxMarker())
        pullNodes(strip, strip.maxMarker(), true);
    else if (source == strip.minMarker())
        pullNodes(strip, strip.minMarker(), false);
    // pullNodes can move markers 13 and 14 without touching the line between them, so it is joined
    // again here.
    m_map.joinSweepLine();
    if (strip.axis() == LimitStrip::Axis::Pan)
        m_host.showPosition(false);
}

void MapDrag::pullNodes(LimitStrip& strip, GlyphLabel* limitMarker, bool isMaximum) {
    const bool pan = strip.axis() == LimitStrip::Axis::Pan;
    const double limit = pan ? limitMarker->twipsTopLeft().x() : limitMarker->twipsTopLeft().y();
    for (int i = 0; i < NodeTable::kNodes; ++i) {
        GlyphLabel* node = m_map.nodeMarker(i);
        const double edge = pan ? node->twipsTopLeft().x() : node->twipsTopLeft().y();
        // Corners are compared with corners, and a pulled node takes the limit marker's corner on
        // this axis while its other coordinate stays. A node standing exactly at the limit is left
        // alone.
        if (isMaximum ? edge > limit : edge < limit) {
            pan ? node->setTwipsLeft(limit) : node->setTwipsTop(limit);
            QPoint point = m_map.mapPointOfNode(i);
            // A limit marker pushed past the end of its strip pulls no node off the map.
            const QPoint onMap(MapGeometry::toServoRange(point.x()),
                               MapGeometry::toServoRange(point.y()));
            // A node 204 twips wide pulled to corner 5610 has its centre at 5712, unit 260
            // (259.6), which is held to 255; placeNode then brings the marker back to corner 5508.
            if (onMap != point) {
                point = onMap;
                m_map.placeNode(i, point);
            }
            m_state.setHeadPosition(point);
            m_commands.storeNodeAt(i, point);
            m_link.commandPause(DeviceLink::PauseRule::Always);
        }
        // Done for moved and unmoved nodes alike, as setTwipsLeft and setTwipsTop leave the number
        // label behind.
        if (NodeTable::isAlarmNode(i))
            m_map.alignAlarmLabel(i);
    }
}
