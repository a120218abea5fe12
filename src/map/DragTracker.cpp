/*
 * An event filter on the watched widgets turns raw mouse events into drag signals. A press is
 * announced, the listener may answer with beginDrag, and from then on a non-null m_source is what
 * marks a drag as running. Moves and the final release go through deliver, which looks up the
 * target and emits.
 */
#include "DragTracker.h"

#include <QMouseEvent>
#include <QWidget>

DragTracker::DragTracker(QWidget& root, QObject* parent)
    : QObject(parent)
    , m_root(root) {}

void DragTracker::watch(QWidget* source) {
    source->installEventFilter(this);
}

void DragTracker::addTarget(QWidget* target) {
    m_targets.insert(target);
}

void DragTracker::beginDrag(QWidget* source) {
    m_source = source;
}

void DragTracker::cancel() {
    // Cleared before the signals go out, so a handler that calls cancel() again finds no drag.
    if (QWidget* source = std::exchange(m_source, nullptr)) {
        emit cancelled(source);
        emit ended(source);
    }
}

QWidget* DragTracker::targetAt(QPoint globalPos, QPointF* localPos) const {
    QWidget* widget = m_root.childAt(m_root.mapFromGlobal(globalPos));
    // On a null return localPos is left unwritten.
    if (widget == nullptr || !m_targets.contains(widget) || !widget->isVisible())
        return nullptr;
    if (localPos != nullptr)
        *localPos = widget->mapFromGlobal(QPointF(globalPos));
    return widget;
}

void DragTracker::deliver(QPoint globalPos, bool drop) {
    QWidget* source = m_source;
    if (drop)
        m_source = nullptr;
    QPointF local;
    if (QWidget* target = targetAt(globalPos, &local))
        drop ? emit dropped(target, source, local) : emit dragOver(target, source, local);
    if (drop)
        emit ended(source);
}

bool DragTracker::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // On a press buttons() includes the new button: left held plus right pressed differs from
        // right alone.
        if (m_source != nullptr) {
            // Another button during a drag is ignored; a press with no other button held
            // means the release of the drag never arrived (a box opened meanwhile took it).
            if (mouse->buttons() != mouse->button())
                return true;
            cancel();
        }
        // beginDrag has to be called while this signal is being handled, or the check below finds
        // no source and the press is not delivered.
        emit pressed(widget, mouse->button());
        if (m_source != nullptr)
            deliver(mouse->globalPosition().toPoint(), false);
        return true;
    }
    case QEvent::MouseMove:
        if (m_source == widget)
            deliver(static_cast<QMouseEvent*>(event)->globalPosition().toPoint(), false);
        return m_source == widget;
    case QEvent::MouseButtonRelease:
        // On a release buttons() leaves out the released button, so with two held the drop waits
        // for the second.
        if (m_source == widget && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
            deliver(static_cast<QMouseEvent*>(event)->globalPosition().toPoint(), true);
        return true;
    default:
        return false;
    }
}
