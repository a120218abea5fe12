#include "EventPump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <thread>
#include <vector>

namespace {

thread_local int pumpDepth = 0;
thread_local int inputTakers = 0;
thread_local std::vector<std::function<void()>*> watches;

} // namespace

void EventPump::pump() {
    ++pumpDepth;
    // X11ExcludeTimers is honoured by Qt's Unix and GLib event dispatchers alike: timers are
    // neither activated nor lost, they fire at their next turn after the wait.
    QEventLoop::ProcessEventsFlags flags =
        QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;
    if (inputTakers == 0)
        flags |= QEventLoop::ExcludeUserInputEvents;
    QCoreApplication::processEvents(flags);
    if (inputTakers == 0) {
        // The window system keeps the input it held back for the wait without asking to be
        // looked at again (on X it is woken only by new events): wake the event loop, so that
        // once the wait is over the loop hands that input over before it lies idle.
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->wakeUp();
    }
    // A copy, so that a look may start a watch of its own; no look ends one (a watch ends with
    // its owner, which no look destroys).
    const std::vector<std::function<void()>*> looks = watches;
    for (std::function<void()>* look : looks)
        (*look)();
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

EventPump::InputTaken::InputTaken() {
    ++inputTakers;
}

EventPump::InputTaken::~InputTaken() {
    --inputTakers;
}

EventPump::Watch::Watch(std::function<void()> look)
    : m_look(std::move(look)) {
    watches.push_back(&m_look);
}

EventPump::Watch::~Watch() {
    std::erase(watches, &m_look);
}
