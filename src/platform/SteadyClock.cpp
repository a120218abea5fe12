/*
 * Reads monotonic time, and sleeps through the event pump when one is set.
 */
#include "SteadyClock.h"

#include "EventPump.h"

#include <thread>

Clock::Instant SteadyClock::now() const {
    return std::chrono::duration_cast<Instant>(std::chrono::steady_clock::now().time_since_epoch());
}

void SteadyClock::sleepFor(Duration duration) {
    // Zero or negative durations return without running the pump.
    if (duration <= Duration::zero())
        return;
    if (m_pump)
        m_pump->sleepUntil(QDeadlineTimer(duration));
    else
        std::this_thread::sleep_for(duration);
}
