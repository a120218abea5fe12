#pragma once

// The four servo limits in map units 0..255 (pan counted left to right on the map, not the
// board's reversed value).
struct ServoLimits {
    int panMin = 0;
    int panMax = 0;
    int tiltMin = 0;
    int tiltMax = 0;

    bool operator==(const ServoLimits&) const = default;
};

// One of the four limits, where a single one is shown, edited or dragged.
enum class ServoLimitField { PanMin, PanMax, TiltMin, TiltMax };
