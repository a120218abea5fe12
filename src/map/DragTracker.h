#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QSet>

class QWidget;

// Program-started drag and drop without QDrag (whose nested event loop cannot be driven in
// tests). A press on a watched control is announced; if the handler begins a drag, the
// pointer is tracked while the button is held (the pressed control keeps the mouse): every
// move is a drag-over, the release a drop, each delivered to the drop target under the
// pointer (the dragged control included). The press itself counts as the first drag-over, so
// a press and release without movement acts at the press position.
//
// Only the control right under the pointer takes a drop: a control that is no drop target
// (a caption, a value label) swallows it. Controls transparent for the mouse let it through.
// The tracker only reports: whether a press may start a drag is its listener's decision.
class DragTracker final : public QObject {
    Q_OBJECT

public:
    explicit DragTracker(QWidget& root, QObject* parent = nullptr);

    // A control that can be pressed to start a drag.
    void watch(QWidget* source);
    // A control that takes drag-over and drop events.
    void addTarget(QWidget* target);
    // Called from a press handler: `source` is dragged until the button comes up.
    void beginDrag(QWidget* source);
    // Ends the drag now without a drop; later moves and the release do nothing.
    void cancel();
    QWidget* source() const { return m_source; }

    // The drop target at `globalPos` and the position on it, in its own pixels.
    QWidget* targetAt(QPoint globalPos, QPointF* localPos) const;

signals:
    void pressed(QWidget* source, Qt::MouseButton button);
    void dragOver(QWidget* target, QWidget* source, QPointF position);
    void dropped(QWidget* target, QWidget* source, QPointF position);
    // The drag of `source` ended without a release: cancelled, or its release never came (a
    // box opened meanwhile took it). Followed by ended().
    void cancelled(QWidget* source);
    // The drag of `source` is over: dropped (on a target or not) or cancelled.
    void ended(QWidget* source);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void deliver(QPoint globalPos, bool drop);

    QWidget& m_root;
    QSet<QWidget*> m_targets;
    QWidget* m_source = nullptr;
};
