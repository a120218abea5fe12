#include "ModeList.h"

#include "DropDownListStyle.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QWheelEvent>

namespace {

// Runs one of the closed list's own handlers with `flag` set, so the selection it changes is
// only brought up.
template <typename Handler> void whileSet(bool& flag, Handler&& handler) {
    flag = true;
    handler();
    flag = false;
}

bool isEnter(const QKeyEvent& event) {
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

ModeList::ModeList(QWidget* parent)
    : QComboBox(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Set before the list is first opened: the popup is built for the style it finds then.
    auto* style = new DropDownListStyle;
    style->setParent(this);
    setStyle(style);
    connect(this, &QComboBox::currentIndexChanged, this, &ModeList::onCurrentIndexChanged);
    connect(this, &QComboBox::activated, this, &ModeList::onActivated);
}

void ModeList::choose(int mode) {
    putBackModeInForce();
    setCurrentIndex(mode);
}

void ModeList::showUnsent(int mode) {
    const QSignalBlocker quiet(this);
    setCurrentIndex(mode);
    m_chosen = currentIndex();
}

void ModeList::keyPressEvent(QKeyEvent* event) {
    const bool broughtUp = currentIndex() != m_chosen;
    if (isEnter(*event) && broughtUp && currentIndex() >= 0) {
        event->accept();
        tell(currentIndex());
        return;
    }
    if (event->key() == Qt::Key_Escape && broughtUp) {
        event->accept();
        putBackModeInForce();
        return;
    }
    whileSet(m_browsing, [this, event] { QComboBox::keyPressEvent(event); });
}

void ModeList::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        // Left to the widgets beneath, as if the list were not there.
        event->ignore();
        return;
    }
    whileSet(m_browsing, [this, event] { QComboBox::wheelEvent(event); });
}

void ModeList::inputMethodEvent(QInputMethodEvent* event) {
    // Committed text searches the items as typed letters do.
    whileSet(m_browsing, [this, event] { QComboBox::inputMethodEvent(event); });
}

void ModeList::focusOutEvent(QFocusEvent* event) {
    // Opening the list takes the focus for a moment; what was brought up is its current item.
    if (event->reason() != Qt::PopupFocusReason)
        putBackModeInForce();
    QComboBox::focusOutEvent(event);
}

void ModeList::onCurrentIndexChanged(int index) {
    // Back on the mode in force after bringing up another: the board already has it.
    if (m_browsing || index == m_chosen)
        return;
    tell(index);
}

void ModeList::onActivated(int index) {
    // An item picked from the open list that was already brought up does not change the
    // selection, so only this tells of it.
    if (m_browsing || index == m_chosen)
        return;
    tell(index);
}

void ModeList::tell(int mode) {
    m_chosen = mode;
    if (mode >= 0)
        emit modeChosen(mode);
}

void ModeList::putBackModeInForce() {
    if (currentIndex() == m_chosen)
        return;
    const QSignalBlocker quiet(this);
    setCurrentIndex(m_chosen);
}
