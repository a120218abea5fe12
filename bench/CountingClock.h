#pragma once

#include "platform/Clock.h"

// A clock that counts how long the program sleeps on purpose (the command pauses), so that a
// figure can be set against the floor the design's pauses impose.
class CountingClock final : public Clock {
public:
    explicit CountingClock(Clock& clock)
        : m_clock(clock) {}
    Instant now() const override { return m_clock.now(); }
    void sleepFor(Duration duration) override {
        if (duration > Duration::zero())
            slept += duration;
        m_clock.sleepFor(duration);
    }

    Duration slept{0};

private:
    Clock& m_clock;
};
