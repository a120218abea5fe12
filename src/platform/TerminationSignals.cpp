/*
 * The signal handler records the first signal's number and writes a byte to a non-blocking pipe; a
 * socket notifier on the read end then emits requested() from the event loop. The handler finds
 * the pipe through a file-level descriptor, so that is set before the handlers are installed, and
 * the default handling is restored before the pipe is closed.
 */
#include "TerminationSignals.h"

#include <QSocketNotifier>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

volatile std::sig_atomic_t g_received = 0;
int g_writeFd = -1;

#ifdef Q_OS_UNIX
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int number) {
    if (g_received == 0)
        g_received = number;
    // write() may change errno, which the interrupted code may be about to check.
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a notice; nothing more is needed.
    [[maybe_unused]] const auto written = ::write(g_writeFd, &byte, 1);
    errno = savedErrno;
}
#endif

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent) {
#ifdef Q_OS_UNIX
    if (::pipe2(m_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    g_writeFd = m_pipe[1];
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        // Nothing here reads the byte, so the pipe stays readable and an enabled notifier would
        // fire again on each pass of the event loop.
        m_notifier->setEnabled(false);
        emit requested(received());
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
#endif
}

TerminationSignals::~TerminationSignals() {
#ifdef Q_OS_UNIX
    if (m_pipe[0] < 0)
        return;
    for (const int number : kSignals)
        std::signal(number, SIG_DFL);
    g_writeFd = -1;
    delete m_notifier;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
#endif
}

int TerminationSignals::received() {
    return g_received;
}
