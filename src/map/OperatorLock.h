#pragma once

#include <QObject>

// The one rule that decides whether the operator may act now, for every way of acting on the
// head or the board from the main window. Both the enabled look of the controls and every input
// path (event filters, the drag tracker, the pad's keys) ask it, so they cannot disagree.
//
// It depends on three things, each told by whoever owns it: the operating mode (the head
// belongs to the board in Stepping Action and Sweeping Motion), whether an alarm reported by
// the board is shown (the map is locked), and whether the main window is enabled (it is not
// while the setup dialog is open from the menu).
class OperatorLock final : public QObject {
    Q_OBJECT

public:
    enum class Action {
        Jog,          // the direction pad, by mouse or by the arrow keys
        EditSettings, // speeds, dwell, the PIR grid and the relay toggles
        MoveNode,     // pressing, dragging and dropping a node marker
        TestAlarm,    // a right press on an alarm node
        DragLimit,    // the limit markers on their strips
        SetNodeCount, // the Nodes panel of the status bar
    };

    explicit OperatorLock(QObject* parent = nullptr);

    bool allows(Action action) const;

    // The index of the mode list: 0 Direct Control, 1 Stepping Action, 2 Sweeping Motion; any
    // other value is no mode chosen, which locks nothing.
    void setMode(int mode);
    void setAlarmShown(bool shown);
    void setWindowEnabled(bool enabled);

signals:
    // Some action may have become allowed or forbidden.
    void changed();

private:
    bool headFollowsWindow() const;
    template <typename T> void update(T& member, T value);

    int m_mode = -1;
    bool m_alarmShown = false;
    bool m_windowEnabled = true;
};
