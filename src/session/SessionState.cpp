/*
 * Keeps the session's state, the operating mode included, and announces changes by signal once the
 * new value is stored. The disconnected state alone stays with the link and is asked for on each
 * call. Dragging, jogging and the count of open dialogs are separate inputs to one derived hand. A
 * change of mode and a read of the board's state work on the same flag, so their order matters.
 */
#include "SessionState.h"

#include "link/DeviceLink.h"

SessionState::SessionState(DeviceLink& link, QObject* parent)
    : QObject(parent)
    , m_link(link) {
    connect(&m_link, &DeviceLink::disconnectedChanged, this, &SessionState::disconnectedChanged);
}

void SessionState::setHeadPosition(QPoint position) {
    if (position == m_head && m_headKnown)
        return;
    m_head = position;
    m_headKnown = true;
    emit headPositionChanged(m_head);
}

void SessionState::forgetHeadPosition() {
    if (!m_headKnown)
        return;
    m_headKnown = false;
    emit headPositionForgotten();
}

void SessionState::setMode(int mode) {
    // Setting the mode already held is no choice: it returns before the flag is touched.
    if (mode == m_mode)
        return;
    m_mode = mode;
    // Any change of mode counts as chosen, also one taken over from a record, so the flag ends
    // false after a read only if setBoardStateRead() is called after setMode(). It is set before
    // the signal so that slots see it.
    m_modeChosenSinceRead = true;
    emit modeChanged(m_mode);
}

void SessionState::setConnected(bool connected) {
    m_connected = connected;
}

bool SessionState::isDisconnected() const {
    return m_link.isDisconnected();
}

void SessionState::setBoardStateRead(bool read) {
    // Equal outcomes still pass when a mode was chosen since, as that flag has to be cleared and
    // its listeners told. A failed read clears it as well.
    if (m_boardStateUnknown == !read && !m_modeChosenSinceRead)
        return;
    m_boardStateUnknown = !read;
    m_modeChosenSinceRead = false;
    emit boardStateReadChanged();
}

void SessionState::setSetupOpen(bool open) {
    if (open == m_setupOpen)
        return;
    m_setupOpen = open;
    emit setupOpenChanged(m_setupOpen);
}

SessionState::Hand SessionState::hand() const {
    // The first match wins, so an end of jogging during a drag changes nothing that hand()
    // returns.
    if (m_dragging)
        return Hand::Dragging;
    if (m_jogging)
        return Hand::Jogging;
    if (m_openDialogs > 0)
        return Hand::InDialog;
    return Hand::Free;
}

void SessionState::changeHand(const std::function<void()>& change) {
    const Hand before = hand();
    change();
    // Emits only if the result differs: closing one of two dialogs keeps InDialog, closing the
    // last gives Free.
    if (hand() != before)
        emit handChanged(hand());
}

void SessionState::setDragging(bool dragging) {
    changeHand([&] { m_dragging = dragging; });
}

void SessionState::setJogging(bool jogging) {
    changeHand([&] { m_jogging = jogging; });
}

void SessionState::dialogOpened() {
    changeHand([&] { ++m_openDialogs; });
}

void SessionState::dialogClosed() {
    // Each closing needs its opening: from 0 the count would fall to -1, and the next dialog
    // opened would bring it to 0 and read as Free.
    Q_ASSERT(m_openDialogs > 0);
    changeHand([&] { --m_openDialogs; });
}

void SessionState::setAlarmClear(bool clear) {
    if (clear == m_alarmClear)
        return;
    m_alarmClear = clear;
    emit alarmDisplayChanged();
}

void SessionState::setReportShown(bool shown) {
    if (shown == m_reportShown)
        return;
    m_reportShown = shown;
    // Two signals for one change: the first carries the flag itself, the second serves those who
    // follow the alarm display as a whole.
    emit reportShownChanged(m_reportShown);
    emit alarmDisplayChanged();
}

void SessionState::addReportedInput(int input) {
    // An input reported again keeps its first place in the list and signals nothing.
    if (m_reportedInputs.contains(input))
        return;
    m_reportedInputs.append(input);
    emit alarmDisplayChanged();
}

void SessionState::clearReportedInputs() {
    if (m_reportedInputs.isEmpty())
        return;
    m_reportedInputs.clear();
    emit alarmDisplayChanged();
}

void SessionState::setTestAlarmInput(int input) {
    if (input == m_testAlarmInput)
        return;
    m_testAlarmInput = input;
    emit alarmDisplayChanged();
}

void SessionState::setSavedRelays(std::array<bool, kRelays> relays) {
    // Arrays compare element by element, so saving the same two states again is silent.
    if (relays == m_savedRelays)
        return;
    m_savedRelays = relays;
    emit alarmDisplayChanged();
}

void SessionState::setRelay(int relay, bool on) {
    // A reference into the array, so the assignment below changes the member; relay 1 is element
    // 0, and at() throws for a number outside 1 and 2.
    bool& state = m_relays.at(relay - 1);
    if (state == on)
        return;
    state = on;
    emit relayChanged(relay, on);
}
