#pragma once

#include <chrono>

// A monotonic clock: every time limit of the device link is an elapsed time measured on it,
// never on the time of day. Injected so that tests run the link in virtual time.
class Clock {
public:
    using Duration = std::chrono::nanoseconds;
    // A point in time, as the duration since the clock's own (arbitrary) epoch.
    using Instant = std::chrono::nanoseconds;

    virtual ~Clock() = default;

    virtual Instant now() const = 0;
    // Blocks the calling thread for `duration` without burning a core. Nothing else runs on
    // this thread meanwhile; no window event is handled.
    virtual void sleepFor(Duration duration) = 0;
};
