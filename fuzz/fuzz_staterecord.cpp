// Fuzz target: reading the board's state record.

#include "link/StateRecord.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto record = StateRecord::parse(bytes);
    // An accepted input must hold at least StateRecord::kBytes bytes; one byte fewer has to be
    // refused.
    if (record && size < StateRecord::kBytes)
        __builtin_trap();
    // Only accepted records are range-checked.
    if (record && (record->mode < 0 || record->mode > StateRecord::kHighestMode ||
                   record->nodes[12].tilt > 255))
        __builtin_trap();
    // What follows the record's bytes changes nothing.
    if (size > StateRecord::kBytes) {
        // An input of exactly kBytes skips this, since the cut would be the same bytes; a shorter
        // one must skip it, as first() may not reach past the end.
        const auto head = StateRecord::parse(bytes.first(StateRecord::kBytes));
        if (head != record)
            __builtin_trap();
    }
    return 0;
}
