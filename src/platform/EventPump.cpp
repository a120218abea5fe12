#include "EventPump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <thread>

namespace {

thread_local int pumpDepth = 0;
thread_local int modalWindows = 0;

} // namespace

void EventPump::pump() {
    ++pumpDepth;
    // X11ExcludeTimers is honoured by Qt's Unix and GLib event dispatchers alike: timers are
    // neither activated nor lost, they fire at their next turn after the wait.
    QEventLoop::ProcessEventsFlags flags =
        QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;
    if (modalWindows == 0)
        flags |= QEventLoop::ExcludeUserInputEvents;
    QCoreApplication::processEvents(flags);
    --pumpDepth;
}

void EventPump::sleepUntil(const QDeadlineTimer& deadline) {
    while (!deadline.hasExpired()) {
        pump();
        std::this_thread::sleep_for(
            std::min<std::chrono::nanoseconds>(deadline.remainingTimeAsDuration(), kSlice));
    }
}

bool EventPump::isInsideWait() {
    return pumpDepth > 0;
}

EventPump::ModalInput::ModalInput() {
    ++modalWindows;
}

EventPump::ModalInput::~ModalInput() {
    --modalWindows;
}
