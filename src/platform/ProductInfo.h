#pragma once

#include <QString>

// The program's name, version and the texts the About box and the window caption carry, kept
// in one place.
namespace ProductInfo {

// Title of every message and input box.
inline QString productName() {
    return QStringLiteral("Orvane Controller");
}
inline constexpr int kMajorVersion = 1;
inline constexpr int kMinorVersion = 2;
inline QString fileDescription() {
    return {};
}
inline QString creditsLine() {
    return QStringLiteral("Written by the Orvane Controller developers");
}
inline QString closingNotice() {
    return QStringLiteral(" - free software under the GNU General Public License, version 3 or "
                          "later, provided as is, without warranty");
}
// The address at the end of the main window's caption.
inline QString webAddress() {
    return QStringLiteral("www.orvane.example");
}

} // namespace ProductInfo
