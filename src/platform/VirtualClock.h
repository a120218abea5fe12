#pragma once

#include "Clock.h"

// Virtual time for tests: it stands still until something advances it. Sleeping advances it
// at once, so a test of a 5-s time-out takes microseconds. The fake serial port advances it
// while it waits for the board's next reply.
class VirtualClock final : public Clock {
public:
    Instant now() const override { return m_now; }
    void sleepFor(Duration duration) override { advance(duration); }

    void advance(Duration duration) {
        if (duration > Duration::zero())
            m_now += duration;
    }
    // Moves time forward to `instant`; time never runs backwards.
    void advanceTo(Instant instant) {
        if (instant > m_now)
            m_now = instant;
    }

private:
    Instant m_now{0};
};
