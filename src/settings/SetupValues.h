#pragma once

#include "session/ServoLimits.h"

// The committed setup: the serial port and the four servo limits. Held between runs in
// setup.res; the session's configuration holds the working limits.
struct SetupValues {
    int comPortNo = 0; // 1..4; 0 while no port was ever chosen
    int panMin = 0;
    int panMax = 0;
    int tiltMin = 0;
    int tiltMax = 0;

    ServoLimits limits() const { return {panMin, panMax, tiltMin, tiltMax}; }
    bool operator==(const SetupValues&) const = default;
};
