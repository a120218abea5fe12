/*
 * Answers whether an operator action is allowed from three stored facts: the mode, whether an
 * alarm is shown and whether the window is enabled. The setters store a value and signal changed()
 * if it differs. The rules are evaluated afresh in each allows() call.
 */
#include "OperatorLock.h"

namespace {

constexpr int kDirectControl = 0;
constexpr int kLastMode = 2;

} // namespace

OperatorLock::OperatorLock(QObject* parent)
    : QObject(parent) {}

bool OperatorLock::headFollowsWindow() const {
    // Before the first choice every control is usable, as the window starts.
    return m_mode == kDirectControl || m_mode < 0 || m_mode > kLastMode;
}

bool OperatorLock::allows(Action action) const {
    if (!m_windowEnabled)
        return false;
    switch (action) {
    case Action::Jog:
    case Action::EditSettings:
        return headFollowsWindow();
    case Action::MoveNode:
    case Action::TestAlarm:
        return headFollowsWindow() && !m_alarmShown;
    case Action::DragLimit:
    case Action::SetNodeCount:
        return true;
    }
    return false;
}

template <typename T> void OperatorLock::update(T& member, T value) {
    if (member == value)
        return;
    // Stored before the signal, because MapDrag::onLockChanged calls allows() from its slot and
    // has to get the new answer.
    member = value;
    emit changed();
}

void OperatorLock::setMode(int mode) {
    update(m_mode, mode);
}

void OperatorLock::setAlarmShown(bool shown) {
    update(m_alarmShown, shown);
}

void OperatorLock::setWindowEnabled(bool enabled) {
    update(m_windowEnabled, enabled);
}
