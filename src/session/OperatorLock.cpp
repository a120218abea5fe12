#include "OperatorLock.h"

#include "SessionState.h"

namespace {

constexpr int kLastMode = 2;

} // namespace

OperatorLock::OperatorLock(const SessionState& state, QObject* parent)
    : QObject(parent)
    , m_state(state) {
    connect(&m_state, &SessionState::modeChanged, this, &OperatorLock::changed);
    connect(&m_state, &SessionState::reportShownChanged, this, &OperatorLock::changed);
    connect(&m_state, &SessionState::setupOpenChanged, this, &OperatorLock::changed);
    connect(&m_state, &SessionState::boardStateReadChanged, this, &OperatorLock::changed);
}

bool OperatorLock::headFollowsWindow() const {
    // Before the first choice every control is usable, as the window starts.
    const int mode = m_state.mode();
    return mode == SessionState::kDirectControl || mode < 0 || mode > kLastMode;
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
        return !m_state.isBoardStateUnknown() &&
               (headFollowsWindow() || !m_state.isModeChosenSinceRead());
    case Action::MoveNode:
    case Action::TestAlarm:
        return headFollowsWindow() && !m_state.isReportShown();
    case Action::DragLimit:
    case Action::SetNodeCount:
        return true;
    }
    return false;
}
