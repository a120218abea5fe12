// Fuzz target: reading alarm reports out of whatever was received, cut anywhere into reads.

#include "link/AlarmReport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView received(reinterpret_cast<const char*>(data),
                                  static_cast<qsizetype>(size));
    AlarmReport::Scanner whole;
    const QList<int> inputs = whole.scan(received);
    for (const int input : inputs) {
        if (input < AlarmReport::kUnusableInput || input > AlarmReport::kInputs)
            __builtin_trap();
    }
    // Cut in two where the first byte says: the same reports.
    const qsizetype cut = size == 0 ? 0 : data[0] % (received.size() + 1);
    AlarmReport::Scanner split;
    QList<int> again = split.scan(received.first(cut));
    again += split.scan(received.sliced(cut));
    if (again != inputs || split.isPending() != whole.isPending())
        __builtin_trap();
    return 0;
}
