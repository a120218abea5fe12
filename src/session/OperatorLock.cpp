/*
 * Works out each answer from the session state at the moment of the call and keeps no result of
 * its own. allows() is the rule for the window; refusesRemote() puts the checks for outside
 * commands in front of it and lets nothing through that allows() forbids. The order of those
 * checks decides which reason is given when several apply. Four signals of the state are merged
 * into changed, upon which users ask again.
 */
#include "OperatorLock.h"

#include "OperatingState.h"

namespace {

constexpr int kLastMode = 2;

} // namespace

OperatorLock::OperatorLock(const OperatingState& state, QObject* parent)
    : QObject(parent)
    , m_state(state) {
    connect(&m_state, &OperatingState::modeChanged, this, &OperatorLock::changed);
    connect(&m_state, &OperatingState::reportShownChanged, this, &OperatorLock::changed);
    connect(&m_state, &OperatingState::setupOpenChanged, this, &OperatorLock::changed);
    // The hand's signal is not joined here, since allows() does not read it; a change of hand
    // alters only what refusesRemote() answers.
    connect(&m_state, &OperatingState::boardStateReadChanged, this, &OperatorLock::changed);
}

bool OperatorLock::headFollowsWindow() const {
    // Before the first choice every control is usable, as the window starts.
    const int mode = m_state.mode();
    // Only modes 1 and 2 give false; -1 (nothing chosen yet) and a number such as 3 count as
    // usable.
    return mode == OperatingState::kDirectControl || mode < 0 || mode > kLastMode;
}

bool OperatorLock::allows(Action action) const {
    if (m_state.isSetupOpen())
        return false;
    switch (action) {
    case Action::Jog:
    case Action::SwitchRelay:
        return headFollowsWindow();
    case Action::EditSettings:
        return headFollowsWindow() && !m_state.isBoardStateUnknown();
    case Action::ChooseMode:
        return !m_state.isBoardStateUnknown();
    case Action::EditResponses:
        // With mode 1 taken from a good read the grid is open although the board runs the head;
        // choosing mode 2 afterwards closes it until the next good read.
        return !m_state.isBoardStateUnknown() &&
               (headFollowsWindow() || !m_state.isModeChosenSinceRead());
    case Action::MoveNode:
    case Action::TestAlarm:
        return headFollowsWindow() && !m_state.isReportShown();
    case Action::DragLimit:
    case Action::SetNodeCount:
        return true;
    }
    // Reached only by a value that is no enumerator, which is refused.
    return false;
}

std::optional<OperatorLock::Refusal> OperatorLock::refusesRemote(Action action) const {
    if (m_state.isSetupOpen())
        return Refusal::SetupOpen;
    switch (m_state.hand()) {
    case OperatingState::Hand::Dragging:
        return Refusal::OperatorDragging;
    case OperatingState::Hand::Jogging:
        return Refusal::OperatorJogging;
    case OperatingState::Hand::InDialog:
        return Refusal::DialogOpen;
    case OperatingState::Hand::Free:
        break;
    }
    // The window starts usable before a mode is chosen; a command from outside has no operator
    // who sees what the board does, so it never moves a head whose mode is not known.
    const bool movesHead =
        action == Action::Jog || action == Action::MoveNode || action == Action::TestAlarm;
    const int mode = m_state.mode();
    // This must come before allows(), which would accept a jog in mode -1. Relay and settings
    // commands do not move the head and pass on to the common rule.
    if (movesHead && (mode < 0 || mode > kLastMode))
        return Refusal::ModeUnknown;
    if (allows(action))
        return std::nullopt;
    const bool setting = action == Action::EditSettings || action == Action::ChooseMode ||
                         action == Action::EditResponses;
    // Tested before the mode, so a speed change in mode 1 with the state unknown is refused as
    // StateUnknown, not HeadRunByBoard.
    if (setting && m_state.isBoardStateUnknown())
        return Refusal::StateUnknown;
    // By elimination: with setup closed and the head following the window, only MoveNode and
    // TestAlarm can still be refused, and only for a shown report.
    return headFollowsWindow() ? Refusal::AlarmShown : Refusal::HeadRunByBoard;
}
