// Fuzz target: reading and checking a settings file, as Open and the upload do.

#include "session/ServoLimitRules.h"
#include "settings/SettingsFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const SettingsFile::Reading reading = SettingsFile::parse(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (const auto* refusal = std::get_if<SettingsFile::Refusal>(&reading)) {
        if (refusal->line < 1 || refusal->line > SettingsFile::kLines)
            __builtin_trap();
        return 0;
    }
    // A file taken whole holds only what the upload can send and the setup can commit.
    const BoardConfiguration& c = std::get<BoardConfiguration>(reading);
    if (!BoardConfiguration::isMode(c.mode) || !ServoLimitRules::problemWith(c.limits).isEmpty() ||
        c.nodes[14].y() < 0 || c.nodes[14].y() > 255)
        __builtin_trap();
    return 0;
}
