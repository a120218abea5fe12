/*
 * Holds the session's facts in plain members; the signalling setters compare, store and only then
 * emit, so a slot that reads the state back sees the new value. The mode and the disconnected
 * state are not copied but asked of the configuration and the link, whose signals are passed on.
 * What holds the operator's hand is kept as two flags and a count, folded into one value by
 * hand(). The parts of the alarm display share one signal without arguments, so a listener reads
 * back what it needs.
 */
#include "OperatingState.h"

#include "HeadConfiguration.h"
#include "link/DeviceLink.h"

OperatingState::OperatingState(DeviceLink& link, const HeadConfiguration& configuration,
                               QObject* parent)
    : QObject(parent)
    , m_link(link)
    , m_configuration(configuration) {
    connect(&m_link, &DeviceLink::disconnectedChanged, this, &OperatingState::disconnectedChanged);
    connect(&m_configuration, &HeadConfiguration::modeChanged, this, &OperatingState::modeChanged);
}

void OperatingState::setHeadPosition(QPoint position) {
    if (position == m_head && m_headKnown)
        return;
    m_head = position;
    m_headKnown = true;
    emit headPositionChanged(m_head);
}

void OperatingState::forgetHeadPosition() {
    if (!m_headKnown)
        return;
    // Only the flag drops: headPosition() goes on returning the last point, so a caller that needs
    // the real place must ask isHeadPositionKnown() as well.
    m_headKnown = false;
    emit headPositionForgotten();
}

int OperatingState::mode() const {
    return m_configuration.mode();
}

void OperatingState::setConnected(bool connected) {
    m_connected = connected;
}

bool OperatingState::isDisconnected() const {
    return m_link.isDisconnected();
}

void OperatingState::setBoardStateRead(bool read) {
    // The same result twice is dropped only when no mode was chosen in between. After a good read
    // and then a choice, a second good read leaves m_boardStateUnknown false but still clears the
    // choice and signals, because OperatorLock reads both flags.
    if (m_boardStateUnknown == !read && !m_modeChosenSinceRead)
        return;
    m_boardStateUnknown = !read;
    m_modeChosenSinceRead = false;
    emit boardStateReadChanged();
}

void OperatingState::setSetupOpen(bool open) {
    if (open == m_setupOpen)
        return;
    m_setupOpen = open;
    emit setupOpenChanged(m_setupOpen);
}

OperatingState::Hand OperatingState::hand() const {
    // The order is the priority: a drag while a dialog is open reads as Dragging, and as InDialog
    // once the drag ends.
    if (m_dragging)
        return Hand::Dragging;
    if (m_jogging)
        return Hand::Jogging;
    if (m_openDialogs > 0)
        return Hand::InDialog;
    return Hand::Free;
}

void OperatingState::changeHand(const std::function<void()>& change) {
    // The folded value is compared, not the member changed, so a second dialog over the first
    // (count 1 to 2) emits nothing, nor does closing it again.
    const Hand before = hand();
    change();
    if (hand() != before)
        emit handChanged(hand());
}

void OperatingState::setDragging(bool dragging) {
    changeHand([&] { m_dragging = dragging; });
}

void OperatingState::setJogging(bool jogging) {
    changeHand([&] { m_jogging = jogging; });
}

void OperatingState::dialogOpened() {
    changeHand([&] { ++m_openDialogs; });
}

void OperatingState::dialogClosed() {
    Q_ASSERT(m_openDialogs > 0);
    changeHand([&] { --m_openDialogs; });
}

void OperatingState::setAlarmClear(bool clear) {
    if (clear == m_alarmClear)
        return;
    m_alarmClear = clear;
    emit alarmDisplayChanged();
}

void OperatingState::setReportShown(bool shown) {
    if (shown == m_reportShown)
        return;
    m_reportShown = shown;
    // The flag is stored before either signal, so listeners of both see the same state;
    // OperatorLock listens to this one only.
    emit reportShownChanged(m_reportShown);
    emit alarmDisplayChanged();
}

void OperatingState::addReportedInput(int input) {
    // Keeps the order first seen without duplicates: reports 2, 0, 2 leave the list 2, 0.
    if (m_reportedInputs.contains(input))
        return;
    m_reportedInputs.append(input);
    emit alarmDisplayChanged();
}

void OperatingState::clearReportedInputs() {
    if (m_reportedInputs.isEmpty())
        return;
    m_reportedInputs.clear();
    emit alarmDisplayChanged();
}

void OperatingState::setTestAlarmInput(int input) {
    if (input == m_testAlarmInput)
        return;
    m_testAlarmInput = input;
    emit alarmDisplayChanged();
}

void OperatingState::setSavedRelays(std::array<bool, kRelays> relays) {
    if (relays == m_savedRelays)
        return;
    m_savedRelays = relays;
    emit alarmDisplayChanged();
}

void OperatingState::setRelay(int relay, bool on) {
    // Relays count from 1 and the array from 0; at() throws for a number other than 1 or 2.
    bool& state = m_relays.at(relay - 1);
    if (state == on)
        return;
    state = on;
    emit relayChanged(relay, on);
}
