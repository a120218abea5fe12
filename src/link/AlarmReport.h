#pragma once

#include <QByteArrayView>
#include <optional>

// The board reports a PIR alarm unasked as "A" followed by the input's digit "1".."4". The
// alarm poll reads whatever arrived since its last read, replies and noise included.
namespace AlarmReport {

inline constexpr int kInputs = 4;

// The alarm number of the first "A" in `received` that is followed by a digit 1..4, if any.
// An "A" with nothing usable after it (the last byte, or any other byte) reports nothing, so
// a number outside the lamps can never come out of it.
std::optional<int> firstAlarmIn(QByteArrayView received);

} // namespace AlarmReport
