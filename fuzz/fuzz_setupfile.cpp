// Fuzz target: reading setup.res as the program takes it into use.

#include "session/ServoLimitRules.h"
#include "settings/SetupFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const SetupFile::Fields fields = SetupFile::parse(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    // Whatever the file holds, the limits taken into use are usable ones.
    SetupValues values;
    const SetupFile::LoadOutcome outcome = SetupFile::take(fields, values);
    if (!outcome.found || outcome.replaced.size() > 4 ||
        !ServoLimitRules::problemWith(values.limits()).isEmpty())
        __builtin_trap();
    return 0;
}
