// Fuzz target: reading a settings file line by line, as Open does.

#include "settings/SettingsFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SettingsFile::Reader reader;
    reader.load(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    for (int line = 0; line < SettingsFile::kLines; ++line) {
        const auto value = reader.next();
        if (const int* number = std::get_if<int>(&value);
            number && (*number < -32768 || *number > 32767))
            __builtin_trap();
    }
    return 0;
}
