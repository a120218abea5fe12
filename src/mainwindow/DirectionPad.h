#pragma once

#include <QObject>
#include <chrono>

class ArrowsPanel;
class HeadCommands;
class MapHost;
class MapWidget;
class OperatorLock;
class QKeyEvent;
class QTimer;
class QWidget;
class OperatingState;

// The direction pad: holding an arrow button (any mouse button) jogs the head one map unit per
// tick of the repeat timer (10 ms) in its direction; the centre button brings it to 127, 127.
// Each tick clamps to the working limits, sends "A" and "B", moves the position marker and
// writes the status bar. The release stops it wherever the pointer is then.
//
// The keyboard jogs the same way: holding an arrow key is holding that arrow button, Home is
// the centre button. The keys jog only while `window` is the active window with no popup, menu
// or modal box open, and the focus is on the window's surface (`surface`, where the map and the
// pad lie) or on nothing: a focused control keeps its keys. Shift with an arrow key moves exactly
// one map unit per press, without the repeat timer; held, its auto-repeats move it on one unit
// at a time as the link is free (see onKey), never after the release. While a marker is
// dragged the keys do not jog: the drop teaches the point the drag chose.
//
// Jogging is allowed only as the operator lock says. A repeat ends at any release of its key or
// button, when the window loses activation, and when the lock forbids jogging. The session
// state knows while a button or key is held (the operator's hand is busy).
class DirectionPad final : public QObject {
    Q_OBJECT

public:
    DirectionPad(ArrowsPanel& arrows, QTimer& repeatTimer, HeadCommands& commands, MapWidget& map,
                 MapHost& host, const OperatorLock& lock, OperatingState& state, QWidget& window,
                 QWidget& surface, QObject* parent = nullptr);

    void press(int button);
    void release();
    void onRepeatTick();
    // The index of the held button ("tag" of the repeat timer).
    int tag() const { return m_tag; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Moves the head one map unit in the direction of `button` (or to the centre), clamped to
    // the working limits.
    void step(int button);
    bool onKey(QKeyEvent* key);
    bool keysMayJog() const;
    void onLockChanged();
    void onFineStepDue();
    // The operator's hand holds a marker on the map or a limit strip.
    bool isMarkerHeld() const;

    ArrowsPanel& m_arrows;
    QTimer& m_timer;
    HeadCommands& m_commands;
    MapWidget& m_map;
    MapHost& m_host;
    const OperatorLock& m_lock;
    OperatingState& m_state;
    QWidget& m_window;
    QWidget& m_surface;
    // How long after a Shift+arrow auto-repeat its step is made: long enough that the input
    // queued with it, its release included, is handled first.
    static constexpr std::chrono::milliseconds kFineStepDelay{10};

    QTimer* m_fineStepTimer;
    int m_tag = 0;
    int m_heldKey = 0;
    // The Shift+arrow key pressed last (0 when none), the button it stands for, whether it is
    // held, and the event time of its last release (to tell the X server's repeats).
    int m_fineKey = 0;
    int m_fineButton = 0;
    bool m_fineHeld = false;
    quint64 m_fineReleasedAt = 0;
};
