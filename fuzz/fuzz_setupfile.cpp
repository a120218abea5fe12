// Fuzz target: reading setup.res.

#include "settings/SetupFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetupValues values;
    const auto outcome = SetupFile::parse(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), values);
    if (outcome.fieldsRead < 0 || outcome.fieldsRead > SetupFile::kFields)
        __builtin_trap();
    return 0;
}
