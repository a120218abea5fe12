#pragma once

#include "Clock.h"

class EventPump;

// The real monotonic clock (std::chrono::steady_clock).
class SteadyClock final : public Clock {
public:
    Instant now() const override;
    // Blocks; with an event pump, the thread's windows stay alive meanwhile (see EventPump).
    void sleepFor(Duration duration) override;

    // Null (the default) for plain blocking sleeps.
    void setEventPump(EventPump* pump) { m_pump = pump; }

private:
    EventPump* m_pump = nullptr;
};
