/*
 * Turns the main window's widgets and fields into bridge signals, and bridge commands into
 * operations on those widgets or on the link. Alarm, relay and mode changes arrive through Qt
 * signals; the position has none here, so a timer polls it. m_alarms, m_pan and m_tilt hold what
 * was last reported, which keeps repeats from being emitted. Each command returns nothing on
 * success and a text for the sender when it is refused or fails.
 */
#include "WindowBridgedHead.h"

#include "bridge/RemoteCommand.h"
#include "link/AlarmReport.h"
#include "link/Command.h"
#include "link/DeviceLink.h"
#include "link/PanAxis.h"
#include "mainwindow/AlarmDisplay.h"
#include "mainwindow/ArrowsPanel.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TopBar.h"

#include <QComboBox>
#include <QPushButton>

WindowBridgedHead::WindowBridgedHead(MainWindow& window, DeviceLink& link, QObject* parent)
    : BridgedHead(parent)
    , m_window(window)
    , m_link(link) {
    AlarmDisplay* display = window.alarmDisplay();
    // setAlarm() indexes m_alarms with input - 1, so a reported 0 would reach index -1; numbers
    // outside 1..kInputs are dropped first.
    connect(display, &AlarmDisplay::alarmReported, this, [this](int input) {
        if (input >= 1 && input <= AlarmReport::kInputs)
            setAlarm(input, true);
    });
    connect(display, &AlarmDisplay::testAlarmRaised, this,
            [this](int input) { setAlarm(input, true); });
    connect(display, &AlarmDisplay::displayEnded, this, [this] {
        for (int input = 1; input <= AlarmReport::kInputs; ++input)
            setAlarm(input, false);
    });
    for (int relay = 1; relay <= 2; ++relay)
        connect(window.arrows()->chkRelayStatus(relay), &QPushButton::toggled, this,
                [this, relay](bool on) { emit relayChanged(relay, on); });
    connect(window.topBar()->cmbModes(), &QComboBox::currentIndexChanged, this, [this](int mode) {
        if (mode >= 0 && mode <= RemoteCommand::kLastMode)
            emit modeChanged(mode);
    });
    connect(&m_positionWatch, &QTimer::timeout, this, &WindowBridgedHead::watchPosition);
    m_positionWatch.start(kPositionWatch);
}

void WindowBridgedHead::announce() {
    for (int input = 1; input <= AlarmReport::kInputs; ++input)
        emit alarmChanged(input, m_alarms[input - 1]);
    for (int relay = 1; relay <= 2; ++relay)
        emit relayChanged(relay, m_window.arrows()->chkRelayStatus(relay)->isChecked());
    if (const int mode = m_window.topBar()->cmbModes()->currentIndex();
        mode >= 0 && mode <= RemoteCommand::kLastMode)
        emit modeChanged(mode);
    // Forgetting the last position makes watchPosition() see a change and emit even when the head
    // has not moved.
    m_pan = m_tilt = -1;
    watchPosition();
}

void WindowBridgedHead::setAlarm(int input, bool on) {
    if (m_alarms[input - 1] == on)
        return;
    m_alarms[input - 1] = on;
    emit alarmChanged(input, on);
}

void WindowBridgedHead::watchPosition() {
    const int pan = PanAxis::boardFromMap(m_window.PanPos);
    const int tilt = m_window.TiltPos;
    if (pan == m_pan && tilt == m_tilt)
        return;
    m_pan = pan;
    m_tilt = tilt;
    emit positionChanged(pan, tilt);
}

// allows() alone decides; the checks after it only find the words. A disabled window is named
// first, then a mode above 0, and what remains is put down to an alarm.
std::optional<QString> WindowBridgedHead::lockReason(OperatorLock::Action action) const {
    if (m_window.operatorLock()->allows(action))
        return std::nullopt;
    if (!m_window.isEnabled())
        return QStringLiteral("refused: the setup dialog is open");
    if (const int mode = m_window.topBar()->cmbModes()->currentIndex(); mode > 0)
        return QStringLiteral("refused: the board runs the head in %1")
            .arg(RemoteCommand::modeName(mode));
    return QStringLiteral("refused: an alarm is displayed");
}

std::optional<QString> WindowBridgedHead::goToNode(int node) {
    if (auto reason = lockReason(OperatorLock::Action::MoveNode))
        return reason;
    const auto command = Command::goToNode(node);
    if (!command)
        return QStringLiteral("no such node");
    // The outcome is read from the link's counter: 7 before and 8 after means this exchange went
    // unanswered. It relies on the exchange being over when SendCommand() returns.
    const quint64 unansweredBefore = m_link.unansweredExchanges();
    m_link.SendCommand(*command);
    if (m_link.unansweredExchanges() != unansweredBefore)
        return QStringLiteral("the board did not answer");
    return std::nullopt;
}

std::optional<QString> WindowBridgedHead::setRelay(int relay, bool on) {
    if (auto reason = lockReason(OperatorLock::Action::EditSettings))
        return reason;
    // While an alarm display owns the toggles, they send nothing: the hand would do nothing.
    if (!m_window.arrows()->alarmClear())
        return QStringLiteral("refused: an alarm is displayed");
    // A toggle already in the wanted state emits no toggled signal, so a repeated command succeeds
    // without a relayChanged.
    m_window.arrows()->chkRelayStatus(relay)->setChecked(on);
    return std::nullopt;
}

// Only a disabled window refuses here. lockReason() is not asked, so neither a running mode nor a
// displayed alarm turns the request away.
std::optional<QString> WindowBridgedHead::setMode(int mode) {
    if (!m_window.isEnabled())
        return QStringLiteral("refused: the setup dialog is open");
    m_window.topBar()->cmbModes()->setCurrentIndex(mode);
    return std::nullopt;
}
