#pragma once

#include <QByteArrayView>
#include <optional>

// The board reports a PIR alarm unasked as "A" followed by the input's digit "1".."4". The
// alarm poll reads whatever arrived since its last read, replies and noise included.
namespace AlarmReport {

inline constexpr int kInputs = 4;

// What one read of the received input says about alarms.
struct Reading {
    // An upper-case "A" was received: an alarm display starts or goes on.
    bool reported = false;
    // The input named by the character after the first "A", when it is a digit 1..4. A report
    // whose "A" is the last byte (its digit is in the next read) or is followed by anything
    // else names no input: no lamp can be lit for it.
    std::optional<int> alarm;
};

Reading read(QByteArrayView received);

} // namespace AlarmReport
