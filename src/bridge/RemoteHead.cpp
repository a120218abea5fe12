/*
 * Keeps a bridge's picture of alarms, relays, mode and head position in step with the session, and
 * passes remote commands on to it. News comes in through the signals connected in the constructor
 * and goes out again as this object's own signals. A command first passes the checks made here,
 * then goes to HeadCommands, whose outcome becomes either nothing (success) or a text giving the
 * reason. Board availability ties the two together: a failed port or an unanswered command marks
 * the link disconnected, and while the board is away relays and position are reported as unknown.
 */
#include "RemoteHead.h"

#include "RemoteCommand.h"
#include "link/AlarmReport.h"
#include "link/DeviceLink.h"
#include "link/PanAxis.h"
#include "session/AlarmPoll.h"
#include "session/OperatingState.h"

namespace {

// Modes 0 to 2 pass; a number outside them, such as -1, is told as unknown.
std::optional<int> knownMode(int mode) {
    if (mode < 0 || mode > RemoteCommand::kLastMode)
        return std::nullopt;
    return mode;
}

QString refusalText(OperatorLock::Refusal refusal, int mode) {
    using Refusal = OperatorLock::Refusal;
    switch (refusal) {
    case Refusal::SetupOpen:
        return QStringLiteral("refused: the setup dialog is open");
    case Refusal::OperatorDragging:
        return QStringLiteral("refused: the operator is dragging on the map");
    case Refusal::OperatorJogging:
        return QStringLiteral("refused: the operator is jogging the head");
    case Refusal::DialogOpen:
        return QStringLiteral("refused: a dialog of the window is open");
    case Refusal::ModeUnknown:
        return QStringLiteral("refused: the board's mode is not known");
    case Refusal::HeadRunByBoard:
        return QStringLiteral("refused: the board runs the head in %1")
            .arg(RemoteCommand::modeName(mode));
    case Refusal::StateUnknown:
        return QStringLiteral("refused: the board's state could not be read");
    case Refusal::AlarmShown:
        break;
    }
    return QStringLiteral("refused: an alarm is displayed");
}

} // namespace

// m_available is worked out from m_link, so m_link has to stay declared before it in the class. No
// signal is emitted here; announce() gives the starting states.
RemoteHead::RemoteHead(DeviceLink& link, OperatingState& state, AlarmPoll& poll,
                       HeadCommands& commands, QObject* parent)
    : AbstractRemoteHead(parent)
    , m_link(link)
    , m_state(state)
    , m_commands(commands)
    , m_available(isBoardAvailable()) {
    connect(&poll, &AlarmPoll::alarmRaised, this, [this](int alarm, bool) {
        if (alarm >= 1 && alarm <= AlarmReport::kInputs)
            setAlarm(alarm, true);
    });
    // Published as the report arrives; the display's poll follows.
    connect(&poll, &AlarmPoll::alarmArrived, this, [this](int input) {
        // From here until the display catches up, goToNode and setRelay refuse by themselves,
        // because the display has yet to show this alarm.
        m_displayAhead = true;
        // Slot 0 takes an unusable number, which is why this comes before the range check. A
        // number above kInputs would make the bitset throw.
        m_toldInputs.set(input);
        if (input >= 1 && input <= AlarmReport::kInputs)
            setAlarm(input, true);
    });
    connect(&poll, &AlarmPoll::alarmReported, this, [this] { m_displayAhead = false; });
    // Each input ends on its own, while the display may go on for another.
    connect(&poll, &AlarmPoll::inputEnded, this, [this](int input) {
        m_toldInputs.reset(input);
        if (input >= 1 && input <= AlarmReport::kInputs)
            setAlarm(input, false);
    });
    // The display's end lowers what it showed (a test alarm's input too), but not an input told
    // while it ended (a report the relays' commands read): that one's display follows.
    connect(&poll, &AlarmPoll::alarmsLowered, this, [this] {
        // Example: input 2 is told while the display of input 1 ends. Bit 2 is set, so gotos and
        // relays stay refused, input 1 is lowered and input 2 stays on.
        m_displayAhead = m_toldInputs.any();
        for (int input = 1; input <= AlarmReport::kInputs; ++input) {
            if (!m_toldInputs.test(input))
                setAlarm(input, false);
        }
    });
    connect(&poll, &AlarmPoll::relayKnown, this, [this](int relay, std::optional<bool> on) {
        // What a board that is away seems to do is no news of the board that comes back.
        if (m_available)
            noteRelay(relay, on);
    });
    connect(&state, &OperatingState::modeChanged, this,
            [this](int mode) { emit modeChanged(knownMode(mode)); });
    connect(&state, &OperatingState::headPositionChanged, this, [this] {
        if (m_available)
            emit positionChanged(knownPosition());
    });
    // Not tied to availability, unlike the change above: unknown is right whether or not the board
    // is there.
    connect(&state, &OperatingState::headPositionForgotten, this,
            [this] { emit positionChanged(std::nullopt); });
    connect(&link, &DeviceLink::disconnectedChanged, this, &RemoteHead::updateAvailability);
}

std::optional<QString> RemoteHead::busyWith() const {
    const std::optional<HeadCommands::Activity> activity = m_commands.runningSequence();
    if (!activity)
        return std::nullopt;
    switch (*activity) {
    case HeadCommands::Activity::SendingSettingsFile:
        return QStringLiteral("sending a settings file");
    case HeadCommands::Activity::ReadingBoardState:
        break;
    }
    return QStringLiteral("reading the board's state");
}

// Both are needed: a port can have failed before the link is marked disconnected.
bool RemoteHead::isBoardAvailable() const {
    return !m_link.isDisconnected() && m_link.port().isOpen();
}

void RemoteHead::updateAvailability() {
    const bool available = isBoardAvailable();
    if (available == m_available)
        return;
    // Stored before the signals below, since knownPosition() reads it and gives nothing while the
    // board is away.
    m_available = available;
    if (!available) {
        // The board may be switched off, replaced or reset: its relays and head are anywhere.
        for (int relay = 1; relay <= OperatingState::kRelays; ++relay)
            noteRelay(relay, std::nullopt);
    }
    emit positionChanged(knownPosition());
    emit boardAvailable(available);
}

// Emits directly instead of through setAlarm, which stays silent when nothing changed.
// Availability is not among the signals; isBoardAvailable() answers that.
void RemoteHead::announce() {
    for (int input = 1; input <= AlarmReport::kInputs; ++input)
        emit alarmChanged(input, m_alarms[input - 1]);
    for (int relay = 1; relay <= OperatingState::kRelays; ++relay)
        emit relayChanged(relay, m_relays[relay - 1]);
    emit modeChanged(knownMode(m_state.mode()));
    emit positionChanged(knownPosition());
}

std::optional<QPoint> RemoteHead::knownPosition() const {
    if (!m_available || !m_state.isHeadPositionKnown())
        return std::nullopt;
    // x is the pan, converted from the map's axis to the board's; y is the tilt as stored.
    return QPoint(PanAxis::boardFromMap(m_state.headPan()), m_state.headTilt());
}

// Inputs count from 1 and callers check the range. An alarm told on arrival and raised again by
// the poll is emitted once.
void RemoteHead::setAlarm(int input, bool on) {
    if (m_alarms[input - 1] == on)
        return;
    m_alarms[input - 1] = on;
    emit alarmChanged(input, on);
}

// Emits even when the value is the same, unlike setAlarm. The relay must be 1 or 2, as it is not
// checked here.
void RemoteHead::noteRelay(int relay, std::optional<bool> on) {
    m_relays[relay - 1] = on;
    emit relayChanged(relay, on);
}

// Asks the port afresh instead of trusting m_available, and changes the link's state when the
// board is gone.
std::optional<QString> RemoteHead::disconnected() {
    if (isBoardAvailable())
        return std::nullopt;
    // A port that failed means no board, as the board finder takes it.
    m_link.setDisconnected(true);
    return QStringLiteral("refused: the board is disconnected");
}

std::optional<QString> RemoteHead::failure(const HeadCommands::RemoteOutcome& outcome) {
    switch (outcome.outcome) {
    case HeadCommands::Outcome::Answered:
        return std::nullopt;
    case HeadCommands::Outcome::Refused:
        // A Refused outcome must carry its refusal, as it is read here without a check.
        return refusalText(*outcome.refusal, m_state.mode());
    case HeadCommands::Outcome::NoSuchNode:
        return QStringLiteral("no such node");
    case HeadCommands::Outcome::Unanswered:
        break;
    }
    // Silence counts as a lost board, while a refusal or a missing node leaves the link as it is.
    m_link.setDisconnected(true);
    return QStringLiteral("the board did not answer");
}

std::optional<QString> RemoteHead::goToNode(int node) {
    if (auto reason = disconnected())
        return reason;
    if (m_displayAhead)
        return refusalText(OperatorLock::Refusal::AlarmShown, m_state.mode());
    if (auto reason = failure(m_commands.remoteGoToNode(node)))
        return reason;
    // Reached once the board has answered. With no callback to give the node's place, the old
    // position is dropped, since the head has left it.
    if (m_nodeReached)
        m_nodeReached(node);
    else
        m_state.forgetHeadPosition();
    return std::nullopt;
}

std::optional<QString> RemoteHead::setRelay(int relay, bool on) {
    if (auto reason = disconnected())
        return reason;
    if (m_displayAhead)
        return refusalText(OperatorLock::Refusal::AlarmShown, m_state.mode());
    // The relay's new state is not noted here; it comes back through the poll's relayKnown signal.
    return failure(m_commands.remoteSwitchRelay(relay, on));
}

std::optional<QString> RemoteHead::setMode(int mode) {
    if (auto reason = disconnected())
        return reason;
    // A display that lags behind an alarm does not hold back a mode change here; whether it is
    // allowed is left to HeadCommands.
    return failure(m_commands.remoteChooseMode(mode));
}
