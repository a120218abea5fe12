/*
 * Turns requests for a mode, a setting, a relay or a node into board commands and carries what
 * they set into the configuration. An operator's form first passes allows(), a remote form asks
 * the lock for a refusal, and a sequence's send-only form goes straight to the link. The
 * operator's forms update the configuration whether or not the board answers, while a remote mode
 * waits for the answer.
 */
#include "HeadCommands.h"

#include "OperatingState.h"
#include "RelaySwitch.h"
#include "link/Command.h"
#include "link/DeviceLink.h"
#include "link/NodeTeaching.h"

namespace {

// Dwell leaves the switch for the final return, so every path returns a command. A new Setting
// without its own case would go out as a dwell.
QByteArray settingCommand(HeadConfiguration::Setting setting, QStringView text) {
    switch (setting) {
    case HeadConfiguration::Setting::PanSpeed:
        return Command::panSpeed(text);
    case HeadConfiguration::Setting::TiltSpeed:
        return Command::tiltSpeed(text);
    case HeadConfiguration::Setting::Dwell:
        break;
    }
    return Command::dwell(text);
}

HeadCommands::Outcome outcomeOf(bool answered) {
    return answered ? HeadCommands::Outcome::Answered : HeadCommands::Outcome::Unanswered;
}

} // namespace

HeadCommands::HeadCommands(DeviceLink& link, OperatingState& state,
                           HeadConfiguration& configuration, const OperatorLock& lock,
                           RelaySwitch& relays, QObject* parent)
    : QObject(parent)
    , m_link(link)
    , m_state(state)
    , m_configuration(configuration)
    , m_lock(lock)
    , m_relays(relays) {}

HeadCommands::Sequence::Sequence(HeadCommands& commands, Activity activity)
    : m_commands(commands) {
    // Only the step from 0 to 1 records the activity. If a ReadingBoardState sequence starts
    // inside a SendingSettingsFile one, the count goes to 2 and runningSequence() still tells
    // SendingSettingsFile.
    if (m_commands.m_runningSequences++ == 0)
        m_commands.m_sequenceActivity = activity;
}

HeadCommands::Sequence::~Sequence() {
    // An inner sequence ending takes the count from 2 to 1 and keeps the activity; the last one to
    // end clears it.
    if (--m_commands.m_runningSequences == 0)
        m_commands.m_sequenceActivity.reset();
}

bool HeadCommands::send(QByteArrayView command) {
    return m_link.SendCommand(command);
}

// The remote forms do not come through here: they ask the lock directly, so a running sequence
// lifts no rule for them.
bool HeadCommands::allows(Action action) const {
    return m_runningSequences > 0 || m_lock.allows(action);
}

HeadCommands::Outcome HeadCommands::chooseMode(int mode) {
    if (!allows(Action::ChooseMode))
        return Outcome::Refused;
    const bool answered = m_link.sendAnswered(Command::mode(mode));
    takeChosenMode(mode);
    return outcomeOf(answered);
}

void HeadCommands::takeChosenMode(int mode) {
    // The comparison must come before setMode, which overwrites the old value. Choosing 1 while 1
    // is held notes nothing, and neither does 3, which is no mode; going from 2 to kNoMode does
    // count as a choice.
    if (mode != m_configuration.mode() && BoardConfiguration::isMode(mode))
        m_state.noteModeChosen();
    m_configuration.setMode(mode);
}

bool HeadCommands::setSettingAsTyped(Setting setting, QStringView text, int value) {
    if (!allows(Action::EditSettings))
        return false;
    // The text goes out untouched, so it must be in range before the call; only the number is held
    // to the bounds, by setSetting.
    send(settingCommand(setting, text));
    m_link.commandPause(DeviceLink::PauseRule::SkipWhileDisconnected);
    m_configuration.setSetting(setting, value);
    return true;
}

bool HeadCommands::setResponseMask(int mask) {
    if (!allows(Action::EditResponses))
        return false;
    send(Command::responseMask(mask));
    m_link.commandPause(DeviceLink::PauseRule::SkipWhileDisconnected);
    m_configuration.setResponseMask(mask);
    return true;
}

bool HeadCommands::setNodeCountAsTyped(QStringView text, int count) {
    if (!allows(Action::SetNodeCount))
        return false;
    send(Command::nodeCount(text));
    m_configuration.setNodeCount(count);
    // True tells only that the rule let the command go, not that the board answered or that the
    // configuration accepted the count.
    return true;
}

bool HeadCommands::switchRelay(int relay, bool on) {
    if (!allows(Action::SwitchRelay))
        return false;
    m_relays.switchRelay(relay, on);
    return true;
}

HeadCommands::Outcome HeadCommands::sendGoTo(int node) {
    const auto command = Command::goToNode(node);
    if (!command)
        return Outcome::NoSuchNode;
    return outcomeOf(m_link.sendAnswered(*command));
}

HeadCommands::Outcome HeadCommands::goToNode(int node) {
    // The rule is asked before the node is looked at, so a node that cannot be visited still gives
    // Refused while moves are forbidden, and NoSuchNode otherwise.
    if (!allows(Action::MoveNode))
        return Outcome::Refused;
    return sendGoTo(node);
}

bool HeadCommands::jogTo(QPoint point) {
    if (!allows(Action::Jog))
        return false;
    // This is the position asked for, not one the board reported. It is set before the two sends
    // and stays whatever they return.
    m_state.setHeadPosition(point);
    send(Command::panTo(point.x()));
    send(Command::tiltTo(point.y()));
    return true;
}

bool HeadCommands::driveHeadTo(QPoint point) {
    return allows(Action::MoveNode) && NodeTeaching::driveHeadTo(m_link, point.x(), point.y());
}

bool HeadCommands::teachNode(int node, QPoint point) {
    if (!allows(Action::MoveNode))
        return false;
    storeNodeAt(node, point);
    return true;
}

HeadCommands::RemoteOutcome HeadCommands::remoteChooseMode(int mode) {
    if (const auto refusal = m_lock.refusesRemote(Action::ChooseMode))
        return {Outcome::Refused, refusal};
    if (!m_link.sendAnswered(Command::mode(mode)))
        return {Outcome::Unanswered, std::nullopt};
    takeChosenMode(mode);
    return {Outcome::Answered, std::nullopt};
}

HeadCommands::RemoteOutcome HeadCommands::remoteSwitchRelay(int relay, bool on) {
    // The lock's own reason comes first: AlarmShown is given only when the lock has nothing
    // against the switch.
    if (const auto refusal = m_lock.refusesRemote(Action::SwitchRelay))
        return {Outcome::Refused, refusal};
    // While a display owns the relays, the hand's switch reaches no board: refused, not lost.
    if (!m_state.isAlarmClear())
        return {Outcome::Refused, OperatorLock::Refusal::AlarmShown};
    return {outcomeOf(m_relays.sendRelay(relay, on)), std::nullopt};
}

HeadCommands::RemoteOutcome HeadCommands::remoteGoToNode(int node) {
    if (const auto refusal = m_lock.refusesRemote(Action::MoveNode))
        return {Outcome::Refused, refusal};
    return {sendGoTo(node), std::nullopt};
}

bool HeadCommands::sendMode(int mode) {
    return send(Command::mode(mode));
}

bool HeadCommands::sendSetting(Setting setting, QStringView text) {
    return send(settingCommand(setting, text));
}

bool HeadCommands::sendNodeCount(QStringView text) {
    return send(Command::nodeCount(text));
}

bool HeadCommands::sendResponseMask(int mask) {
    // The configuration may hold a mask wider than eight bits. For example, 300 is sent as 44, and
    // -1 as 255.
    return send(Command::responseMask(mask & 0xff));
}

bool HeadCommands::sendPanTo(int pan) {
    return send(Command::panTo(pan));
}

bool HeadCommands::sendTiltTo(int tilt) {
    return send(Command::tiltTo(tilt));
}

bool HeadCommands::sendStoreNode(int node) {
    // With no store command for this node nothing is sent and the result is false, the same as for
    // a command without a reply.
    const auto command = Command::storeNode(node);
    return command && send(*command);
}

bool HeadCommands::sendGoToNode(int node) {
    const auto command = Command::goToNode(node);
    return command && send(*command);
}

void HeadCommands::storeNodeAt(int node, QPoint point) {
    // The board is dealt with first, so listeners to nodeChanged hear of the node after the
    // teaching has run. Its result is not looked at: the configuration takes the point either way,
    // if setNode accepts it.
    NodeTeaching::StoreNode(m_link, node, point.x(), point.y());
    m_configuration.setNode(node, point);
}
