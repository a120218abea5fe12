#include "ModeList.h"

#include <QWheelEvent>

ModeList::ModeList(QWidget* parent)
    : QComboBox(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void ModeList::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        // Left to the widgets beneath, as if the list were not there.
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}
