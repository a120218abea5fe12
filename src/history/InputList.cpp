/*
 * Converts an event's inputs between the list in memory, the comma-separated text and the filter's
 * bit mask.
 */
#include "InputList.h"

#include "AlarmEvent.h"

#include <QStringList>

namespace InputList {

QString toText(const QList<int>& inputs) {
    QStringList parts;
    for (const int input : inputs)
        parts.append(input == AlarmEvent::kUnusableInput ? QStringLiteral("?")
                                                         : QString::number(input));
    return parts.join(u',');
}

QList<int> fromText(const QString& text) {
    QList<int> inputs;
    // Skipping empty parts makes an empty text an empty list instead of one unusable input.
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        bool numeric = false;
        const int input = part.toInt(&numeric);
        inputs.append(numeric ? input : AlarmEvent::kUnusableInput);
    }
    return inputs;
}

// Order and duplicates are lost: 2, 3, 2 gives 4 | 8 = 12.
int mask(const QList<int>& inputs) {
    int bits = 0;
    for (const int input : inputs)
        bits |= maskOf(input);
    return bits;
}

} // namespace InputList
