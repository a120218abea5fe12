// Fuzz target: the alarm poll's reading of whatever was received.

#include "link/AlarmReport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto reading = AlarmReport::read(
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (reading.alarm &&
        (!reading.reported || *reading.alarm < 1 || *reading.alarm > AlarmReport::kInputs))
        __builtin_trap();
    return 0;
}
