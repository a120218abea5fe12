#pragma once

#include <QStringView>
#include <optional>

// Which texts the numeric inputs (speeds, dwell, node count) read as numbers: optional blanks
// round an optional sign and decimal digits with an optional decimal point ("12", "-5",
// " 12.5 ", ".5"). No exponent, no thousands separator, always "." as the decimal point, so
// the same text means the same number on every machine. Digits are a number however many there
// are: a whole part beyond the range of a double reads as an infinity of its sign, which every
// bound clips.
namespace NumericText {

std::optional<double> parse(QStringView text);

} // namespace NumericText
