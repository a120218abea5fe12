/*
 * Checks a set of limits in two passes over the tables of the header, first each value's range and
 * then each axis's order, and returns the text for the first failure or an empty string.
 */
#include "ServoLimitRules.h"

namespace ServoLimitRules {

QString problemWith(const ServoLimits& limits) {
    for (const Limit& limit : kLimits) {
        if (const int value = limits.*limit.member; !inRange(value))
            return QStringLiteral("The %1 %2 is outside %3..%4.")
                .arg(QLatin1StringView(limit.name))
                .arg(value)
                .arg(kLowest)
                .arg(kHighest);
    }
    // The index is 0 for pan and 2 for tilt, with the maximum one further on; 20 and 20 pass, 40
    // and 20 do not.
    for (const int first : kAxisMinimums) {
        const Limit& minimum = kLimits[first];
        const Limit& maximum = kLimits[first + 1];
        if (limits.*minimum.member > limits.*maximum.member)
            return QStringLiteral("The %1 %2 is above the %3 %4.")
                .arg(QLatin1StringView(minimum.name))
                .arg(limits.*minimum.member)
                .arg(QLatin1StringView(maximum.name))
                .arg(limits.*maximum.member);
    }
    return {};
}

} // namespace ServoLimitRules
