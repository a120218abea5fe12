#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the requests to end the process (SIGTERM from a logout, a shutdown or kill; SIGINT
// from Ctrl+C; SIGHUP from a closed terminal) into a Qt signal on the thread that made this
// object, so that the program ends through its normal path: destructors run, the serial port
// is closed and its lock file released. The handler only notes the signal and writes one byte
// to a pipe (all a handler may safely do); the rest happens in the event loop.
//
// One object at a time; the default handling comes back when it goes. On a platform without
// these signals it does nothing.
class TerminationSignals final : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // The number of the first request received, 0 while none. Safe to ask at any moment, also
    // from code that blocks without an event loop.
    static int received();
    // Becomes readable once a request has arrived, for a loop that polls descriptors itself;
    // -1 where there is none.
    int notificationFd() const { return m_pipe[0]; }
    // The exit code of a process ended by `signalNumber` (128 plus its number, as shells report).
    static int exitCodeFor(int signalNumber) { return 128 + signalNumber; }

signals:
    // Emitted once, for the first request.
    void requested(int signalNumber);

private:
    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};
