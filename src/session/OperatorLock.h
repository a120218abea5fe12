#pragma once

#include <QObject>
#include <optional>

class OperatingState;

// The one rule that decides whether the operator may act now, for every way of acting on the
// head or the board (the main window's controls and anything else that acts for the
// operator). Both the enabled look of the controls and every input path (event filters, the
// drag tracker, the pad's keys) ask it, so they cannot disagree.
//
// It reads four things of the session state: the operating mode (the head belongs to the
// board in Stepping Action and Sweeping Motion), whether an alarm reported by the board is
// shown (the map is locked), whether the setup dialog is open from the menu (the window is
// out of use), and what the last read of the board's state did: after a failed download the
// speeds, the dwell, the PIR grid and the mode list wait for one that succeeds; a successful
// one releases the PIR grid whatever mode its record selected, until the next mode choice.
// Commands from outside the window (the MQTT bridge) follow the same rule, and also wait for
// the operator's hand to be free and for the board's mode to be known.
class OperatorLock final : public QObject {
    Q_OBJECT

public:
    enum class Action {
        Jog,           // the direction pad, by mouse or by the arrow keys
        EditSettings,  // speeds and dwell
        MoveNode,      // pressing, dragging and dropping a node marker
        TestAlarm,     // a right press on an alarm node
        DragLimit,     // the limit markers on their strips
        SetNodeCount,  // the Nodes panel of the status bar
        SwitchRelay,   // the relay toggles
        ChooseMode,    // the mode list
        EditResponses, // the PIR grid
    };

    // Why a command from outside the window may not act now.
    enum class Refusal {
        SetupOpen,        // the setup dialog is open from the menu
        OperatorDragging, // the operator drags a marker on the map or a limit strip
        OperatorJogging,  // the operator holds a pad button or a jog key
        DialogOpen,       // a dialog of the window is open
        ModeUnknown,      // a move of the head while the board's mode is not known
        HeadRunByBoard,   // Stepping Action or Sweeping Motion
        AlarmShown,       // an alarm reported by the board is shown
        StateUnknown,     // a setting while the board's state could not be read
    };

    explicit OperatorLock(const OperatingState& state, QObject* parent = nullptr);

    bool allows(Action action) const;
    // Nothing when a command from outside the window may do `action` now: what the operator's
    // hand may do, while that hand is free, and a move of the head only in a known mode.
    std::optional<Refusal> refusesRemote(Action action) const;

signals:
    // Some action may have become allowed or forbidden.
    void changed();

private:
    bool headFollowsWindow() const;

    const OperatingState& m_state;
};
