#include "ScrollingSurface.h"

ScrollingSurface::ScrollingSurface(QWidget* surface, QWidget* parent)
    : QScrollArea(parent) {
    setObjectName(QStringLiteral("scrSurface"));
    setFrameShape(QFrame::NoFrame);
    // The surface keeps the focus (the arrow keys jog the head from it); the scroll area only
    // scrolls to the control that takes the focus.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setWidget(surface);
}

QSize ScrollingSurface::sizeHint() const {
    return widget() ? widget()->minimumSize() : QScrollArea::sizeHint();
}
