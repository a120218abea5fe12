// Fuzz target: reading and checking a settings file, as Open and the upload do.

#include "settings/SettingsFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const SettingsFile::Reading reading = SettingsFile::parse(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (reading.goodLines < 0 || reading.goodLines > SettingsFile::kLines ||
        (reading.goodLines < SettingsFile::kLines) != reading.failure.has_value())
        __builtin_trap();
    const BoardConfiguration& c = reading.configuration;
    if (reading.goodLines == SettingsFile::kLines &&
        (c.limits.panMin > c.limits.panMax || c.limits.tiltMax > 255 || c.nodes[14].y() < 0))
        __builtin_trap();
    return 0;
}
