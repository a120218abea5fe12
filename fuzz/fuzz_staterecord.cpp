// Fuzz target: reading the board's state record.

#include "link/StateRecord.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto record = StateRecord::parse(
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (record && size != StateRecord::kBytes)
        __builtin_trap();
    if (record && (record->mode < 0 || record->mode > StateRecord::kHighestMode ||
                   record->nodes[12].tilt > 255))
        __builtin_trap();
    return 0;
}
