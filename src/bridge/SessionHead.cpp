/*
 * Carries the broker's commands to the board and turns changes in the session into the signals a
 * bridge listens to. A command first meets the grounds for refusing it, then is sent, and its
 * result comes from comparing the link's count of unanswered exchanges before and after. News
 * travels the other way, from the alarm poll and the session state through the connections made in
 * the constructor. Of the announced states only the alarms are remembered here; relays, mode and
 * position are read from the session state.
 */
#include "SessionHead.h"

#include "RemoteCommand.h"
#include "link/AlarmReport.h"
#include "link/Command.h"
#include "link/DeviceLink.h"
#include "link/PanAxis.h"
#include "session/AlarmPoll.h"
#include "session/SessionState.h"

// The link, state, lock and poll are kept by reference and not owned, so they must outlive this
// head.
SessionHead::SessionHead(DeviceLink& link, SessionState& state, const OperatorLock& lock,
                         AlarmPoll& poll, QObject* parent)
    : BridgedHead(parent)
    , m_link(link)
    , m_state(state)
    , m_lock(lock)
    , m_poll(poll)
    , m_selectMode([this](int mode) {
        m_link.SendCommand(Command::mode(mode));
        m_state.setMode(mode);
    }) {
    connect(&poll, &AlarmPoll::alarmRaised, this, [this](int alarm, bool) {
        // The number less one indexes m_alarms, so a number outside the range is dropped; kInputs
        // must not exceed that array's four slots.
        if (alarm >= 1 && alarm <= AlarmReport::kInputs)
            setAlarm(alarm, true);
    });
    connect(&poll, &AlarmPoll::alarmsLowered, this, [this] {
        // All inputs are lowered, but setAlarm emits only for those that were on: with 2 and 3
        // raised, two signals leave.
        for (int input = 1; input <= AlarmReport::kInputs; ++input)
            setAlarm(input, false);
    });
    connect(&state, &SessionState::relayChanged, this, &SessionHead::relayChanged);
    connect(&state, &SessionState::modeChanged, this, [this](int mode) {
        if (mode >= 0 && mode <= RemoteCommand::kLastMode)
            emit modeChanged(mode);
    });
    connect(&state, &SessionState::headPositionChanged, this, &SessionHead::announcePosition);
}

void SessionHead::announce(Position position) {
    // Emitted directly, because setAlarm swallows a value that has not changed.
    for (int input = 1; input <= AlarmReport::kInputs; ++input)
        emit alarmChanged(input, m_alarms[input - 1]);
    for (int relay = 1; relay <= SessionState::kRelays; ++relay)
        emit relayChanged(relay, m_state.relay(relay));
    if (const int mode = m_state.mode(); mode >= 0 && mode <= RemoteCommand::kLastMode)
        emit modeChanged(mode);
    if (position == Position::Known)
        announcePosition(m_state.headPosition());
}

void SessionHead::announcePosition(QPoint position) {
    emit positionChanged(PanAxis::boardFromMap(position.x()), position.y());
}

void SessionHead::setAlarm(int input, bool on) {
    if (m_alarms[input - 1] == on)
        return;
    m_alarms[input - 1] = on;
    emit alarmChanged(input, on);
}

std::optional<QString> SessionHead::lockReason(OperatorLock::Action action) const {
    if (m_lock.allows(action))
        return std::nullopt;
    // When several grounds hold, the first one tested is named: an open setup dialog hides a
    // running mode.
    if (m_state.isSetupOpen())
        return QStringLiteral("refused: the setup dialog is open");
    if (const int mode = m_state.mode(); mode > 0)
        return QStringLiteral("refused: the board runs the head in %1")
            .arg(RemoteCommand::modeName(mode));
    return QStringLiteral("refused: an alarm is displayed");
}

std::optional<QString> SessionHead::answered(quint64 unansweredBefore) const {
    // Any difference is a failure: 5 before the command and 6 after it means an exchange went
    // without a reply.
    if (m_link.unansweredExchanges() != unansweredBefore)
        return QStringLiteral("the board did not answer");
    return std::nullopt;
}

std::optional<QString> SessionHead::goToNode(int node) {
    if (auto reason = lockReason(OperatorLock::Action::MoveNode))
        return reason;
    const auto command = Command::goToNode(node);
    if (!command)
        return QStringLiteral("no such node");
    const quint64 unansweredBefore = m_link.unansweredExchanges();
    m_link.SendCommand(*command);
    if (auto failure = answered(unansweredBefore))
        return failure;
    // Reached only after an answer, so a lost goto leaves the session's position alone. The index
    // is unchecked and relies on Command::goToNode having turned away numbers that are no node.
    if (m_nodes)
        m_state.setHeadPosition((*m_nodes)[std::size_t(node)]);
    return std::nullopt;
}

std::optional<QString> SessionHead::setRelay(int relay, bool on) {
    if (auto reason = lockReason(OperatorLock::Action::SwitchRelay))
        return reason;
    // While a display owns the relays, the hand's switch reaches no board: refused, not lost.
    if (!m_state.isAlarmClear())
        return QStringLiteral("refused: an alarm is displayed");
    // A switch that sends nothing would leave this count unchanged and pass for an answer, hence
    // the alarm test ahead of it.
    const quint64 unansweredBefore = m_link.unansweredExchanges();
    m_poll.switchRelay(relay, on);
    return answered(unansweredBefore);
}

std::optional<QString> SessionHead::setMode(int mode) {
    // The operator lock is not asked here, so mode 0 can be chosen while the board runs the head
    // in mode 2.
    if (m_state.isSetupOpen())
        return QStringLiteral("refused: the setup dialog is open");
    const quint64 unansweredBefore = m_link.unansweredExchanges();
    m_selectMode(mode);
    return answered(unansweredBefore);
}
