// Fuzz target: the numeric text of the speed, dwell and node-count inputs.

#include "mainwindow/NumericText.h"

#include <QString>
#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // A number, however long, is never NaN: past the range of a double it is an infinity that
    // every bound clips.
    if (const auto number = NumericText::parse(text); number && std::isnan(*number))
        __builtin_trap();
    return 0;
}
