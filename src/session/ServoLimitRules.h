#pragma once

#include "session/ServoLimits.h"

#include <QString>
#include <array>

// The rule every servo limit the program takes into use keeps: each limit 0..255 map units, and
// on each axis the minimum not above the maximum (equal passes). Limits that break it are never
// committed, so neither setup.res nor a settings file is ever written with them.
namespace ServoLimitRules {

inline constexpr int kLowest = 0;
inline constexpr int kHighest = 255;

// One of the four limits: where it is kept, and its name for the operator ("pan minimum").
struct Limit {
    int ServoLimits::*member;
    const char* name;
};
inline constexpr std::array<Limit, 4> kLimits{{{&ServoLimits::panMin, "pan minimum"},
                                               {&ServoLimits::panMax, "pan maximum"},
                                               {&ServoLimits::tiltMin, "tilt minimum"},
                                               {&ServoLimits::tiltMax, "tilt maximum"}}};
// kLimits[i] and kLimits[i + 1] for i = 0 and 2 are the minimum and maximum of one axis.
inline constexpr std::array<int, 2> kAxisMinimums{0, 2};

inline bool inRange(int value) {
    return value >= kLowest && value <= kHighest;
}

// Why `limits` cannot be used, naming the first limit at fault ("The pan minimum 40 is above
// the pan maximum 20."); empty when they can.
QString problemWith(const ServoLimits& limits);

} // namespace ServoLimitRules
