/*
 * Judges a command line by its first letter, then by the argument behind it, against two fixed
 * tables, and keeps no state between calls. The full check answers with a reason in words, and the
 * mapping to map nodes runs it first, so a malformed store command never yields a node. The test
 * for movement looks at the letter alone.
 */
#include "WireRules.h"

#include <QHash>
#include <optional>

namespace {

struct Range {
    int low = 0;
    int high = 0;
};

// The argument's range for every letter that takes one; letters without an argument are
// absent from this table and listed in kBare.
const QHash<char, Range>& argumentRanges() {
    static const QHash<char, Range> ranges{
        {'A', {0, 255}}, {'B', {0, 255}}, {'C', {0, 1}},   {'D', {0, 1}},   {'G', {0, 12}},
        {'L', {0, 1}},   {'M', {0, 2}},   {'N', {1, 8}},   {'P', {1, 8}},   {'R', {0, 255}},
        {'S', {0, 255}}, {'T', {1, 4}},   {'U', {0, 255}}, {'W', {1, 255}},
    };
    return ranges;
}

constexpr QByteArrayView kBare = "EQ";

// Refuses a sign, a blank, a point and a leading zero: "0" passes, "05" does not. The cap of five
// digits keeps the value below 100000, so the sum cannot overflow.
std::optional<int> plainDecimal(QByteArrayView digits) {
    if (digits.isEmpty() || digits.size() > 5 || (digits.size() > 1 && digits.front() == '0'))
        return std::nullopt;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

namespace WireRules {

QString violation(const QByteArray& line) {
    if (line.isEmpty())
        return QStringLiteral("an empty line");
    const char letter = line.front();
    const QByteArrayView argument = QByteArrayView(line).sliced(1);
    if (kBare.contains(letter))
        return argument.isEmpty() ? QString() : QStringLiteral("an argument after a bare command");
    // Both calls return the same static table, so the iterator can be compared with its end. The
    // lookup is case-sensitive: "a5" finds no entry.
    const auto range = argumentRanges().constFind(letter);
    if (range == argumentRanges().constEnd())
        return QStringLiteral("no such command letter");
    const std::optional<int> value = plainDecimal(argument);
    if (!value)
        return QStringLiteral("the argument is not a plain whole number");
    if (*value < range->low || *value > range->high)
        return QStringLiteral("the argument is outside %1..%2").arg(range->low).arg(range->high);
    return {};
}

bool moves(const QByteArray& line) {
    return !line.isEmpty() && QByteArrayView("ABGEPTL").contains(line.front());
}

std::optional<int> storedNode(const QByteArray& line) {
    if (!violation(line).isEmpty())
        return std::nullopt;
    const int argument = line.size() > 1 ? line.mid(1).toInt() : 0;
    switch (line.front()) {
    case 'E':
        return 0;
    case 'P':
        return argument;
    // T1..T4 follow the eight P nodes as 9..12, then L0 and L1 give 13 and 14.
    case 'T':
        return 8 + argument;
    case 'L':
        return 13 + argument;
    default:
        return std::nullopt;
    }
}

} // namespace WireRules
