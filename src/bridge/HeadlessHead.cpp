/*
 * Carries out commands on the board and reports the outcome through the signals of BridgedHead.
 * Each command goes through send(), and its signal follows only when the board answered, so
 * listeners hear what went through, not what was asked. poll() keeps the alarm state by which
 * later commands are refused. Listeners must be connected before start(), which emits the first
 * states.
 */
#include "HeadlessHead.h"

#include "RemoteCommand.h"
#include "link/AlarmReport.h"
#include "link/Command.h"
#include "link/DeviceLink.h"
#include "link/StateQuery.h"

HeadlessHead::HeadlessHead(DeviceLink& link, QObject* parent)
    : BridgedHead(parent)
    , m_link(link) {
    m_pollTimer.setInterval(kPollInterval);
    connect(&m_pollTimer, &QTimer::timeout, this, &HeadlessHead::poll);
}

bool HeadlessHead::start() {
    m_record = StateQuery::read(m_link).record;
    if (m_record) {
        m_mode = m_record->mode;
        m_lock.setMode(m_mode);
        emit modeChanged(m_mode);
    }
    // Emitted directly: m_alarms begins all false, so setAlarm() would see no change and stay
    // silent.
    for (int input = 1; input <= AlarmReport::kInputs; ++input)
        emit alarmChanged(input, false);
    m_pollTimer.start();
    return m_record.has_value();
}

void HeadlessHead::poll() {
    const AlarmReport::Reading reading = AlarmReport::read(m_link.port().readAll());
    m_alarmShown = reading.reported;
    m_lock.setAlarmShown(reading.reported);
    if (reading.reported) {
        // A report may name no input; the inputs then stay as they are until a poll without a
        // report clears them.
        if (reading.alarm)
            setAlarm(*reading.alarm, true);
        return;
    }
    for (int input = 1; input <= AlarmReport::kInputs; ++input)
        setAlarm(input, false);
}

void HeadlessHead::setAlarm(int input, bool on) {
    if (m_alarms[input - 1] == on)
        return;
    m_alarms[input - 1] = on;
    emit alarmChanged(input, on);
}

std::optional<QString> HeadlessHead::lockReason(OperatorLock::Action action) const {
    if (m_lock.allows(action))
        return std::nullopt;
    // With both a mode above 0 and an alarm, the mode is the reason given.
    if (m_mode > 0)
        return QStringLiteral("refused: the board runs the head in %1")
            .arg(RemoteCommand::modeName(m_mode));
    return QStringLiteral("refused: an alarm is displayed");
}

std::optional<QString> HeadlessHead::send(const QByteArray& command) {
    const quint64 unansweredBefore = m_link.unansweredExchanges();
    m_link.SendCommand(command);
    if (m_link.unansweredExchanges() != unansweredBefore)
        return QStringLiteral("the board did not answer");
    return std::nullopt;
}

std::optional<QString> HeadlessHead::goToNode(int node) {
    if (auto reason = lockReason(OperatorLock::Action::MoveNode))
        return reason;
    const auto command = Command::goToNode(node);
    if (!command)
        return QStringLiteral("no such node");
    if (auto failure = send(*command))
        return failure;
    // The position is the one stored for the node in the record read by start(); without a record
    // the command still goes out, but no position is reported.
    if (m_record) {
        const StateRecord::BoardPoint point = m_record->nodes[std::size_t(node)];
        emit positionChanged(point.pan, point.tilt);
    }
    return std::nullopt;
}

std::optional<QString> HeadlessHead::setRelay(int relay, bool on) {
    if (auto reason = lockReason(OperatorLock::Action::EditSettings))
        return reason;
    // While an alarm is shown the relays show what its PIR responses prescribe.
    if (m_alarmShown)
        return QStringLiteral("refused: an alarm is displayed");
    if (auto failure = send(Command::relay(relay, on)))
        return failure;
    emit relayChanged(relay, on);
    return std::nullopt;
}

// Not checked against the lock, so a head the board runs itself can be brought back to mode 0.
std::optional<QString> HeadlessHead::setMode(int mode) {
    if (auto failure = send(Command::mode(mode)))
        return failure;
    m_mode = mode;
    m_lock.setMode(mode);
    emit modeChanged(mode);
    return std::nullopt;
}
