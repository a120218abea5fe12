#pragma once

#include "Clock.h"

// The real monotonic clock (std::chrono::steady_clock).
class SteadyClock final : public Clock {
public:
    Instant now() const override;
    void sleepFor(Duration duration) override;
};
