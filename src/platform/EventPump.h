#pragma once

#include <QDeadlineTimer>
#include <chrono>
#include <functional>

// Keeps a thread's windows alive while the device link waits for the board. The link's waits
// (a reply, a pause, a drain, a state record) block the thread they run on; on the window's
// thread that froze the window for seconds. With a pump, a wait is cut into slices of at most
// kSlice, and between them the thread handles:
// - window-system events other than operator input: expose, resize, activation, a window
//   manager's ping (answered inside the platform plugin) and close requests;
// - posted events: repaints, layout requests, hand-overs from other threads.
// Operator input (keys, mouse, touch) stays queued in the window system until the wait is
// over (unless a window takes it, see InputTaken); timers do not fire meanwhile, so the
// alarm poll, the board finder and the pad's repeat wait, as they did behind a blocking wait.
// (Socket notifiers are excluded too, but Qt's GLib dispatcher, the default on Linux, activates
// them all the same; on the window's thread they are the serial port's own, which only reads
// into its buffer (QtSerialPort looks there after each pump), and the termination signals'
// pipe, whose handler only asks the event loop to end.) A handler that is reached in a wait all the
// same (a close request, a command handed over by another thread) asks isInsideWait() and defers
// what could act on the board.
class EventPump {
public:
    // Short enough for smooth repaints and prompt answers to the desktop, long enough that the
    // passes cost next to nothing (figure 1a of the benchmark).
    static constexpr std::chrono::milliseconds kSlice{20};

    // Handles what waits now, within the limits above; never blocks.
    void pump();
    // Sleeps until `deadline`, pumping at least every kSlice.
    void sleepUntil(const QDeadlineTimer& deadline);
    // Whether the calling thread is inside a pumped wait (in a handler the pump reached).
    static bool isInsideWait();

    // For its lifetime, `look` is called at every pump of this thread (a progress display that
    // shows itself once a wait has lasted long enough).
    class Watch {
    public:
        explicit Watch(std::function<void()> look);
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

    private:
        std::function<void()> m_look;
    };

    // For its lifetime, operator input is handled between slices too, for a window that takes
    // it during a wait (a progress dialog with Cancel) and refuses it to every other window.
    class InputTaken {
    public:
        InputTaken();
        ~InputTaken();
        InputTaken(const InputTaken&) = delete;
        InputTaken& operator=(const InputTaken&) = delete;
    };
};
