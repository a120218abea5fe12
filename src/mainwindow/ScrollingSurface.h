#pragma once

#include <QScrollArea>

// The main window's central widget: holds the window's surface (the controls at their places,
// laid out by GrowingLayout) at the surface's smallest size or larger. On a screen too small for
// that (a short screen at a large scale factor) the window can still be made smaller and fit on
// the screen; the surface then scrolls, so no control is out of reach. At or above the surface's
// smallest size it shows no frame and no scroll bar, and looks exactly as the surface alone.
class ScrollingSurface final : public QScrollArea {
    Q_OBJECT

public:
    // Takes `surface`, whose minimum size is the design's.
    explicit ScrollingSurface(QWidget* surface, QWidget* parent = nullptr);

    // The surface's smallest size: the window first opens at it.
    QSize sizeHint() const override;
};
