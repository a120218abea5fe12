/*
 * Splits file content into lines and turns one field's text into an integer or the reason it is
 * none.
 */
#include "DecimalField.h"

#include "session/BoardConfiguration.h"

namespace DecimalField {

std::variant<int, FileFailure> parse(QByteArrayView text) {
    text = text.trimmed();
    const bool negative = text.startsWith('-');
    if (negative || text.startsWith('+'))
        text = text.sliced(1);
    if (text.isEmpty())
        return FileFailure::NotAnInteger;
    qint64 magnitude = 0;
    bool tooLarge = false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return FileFailure::NotAnInteger;
        // Once past 32768 the magnitude stops growing, so a long number cannot overflow, yet the
        // remaining characters are still checked: 99999 is OutOfRange, 99999x is NotAnInteger.
        if (!tooLarge)
            magnitude = magnitude * 10 + (c - '0');
        tooLarge = tooLarge || magnitude > 32768;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    // 32768 is not yet too large above, because -32768 needs it; isStoredValue judges the number
    // with its sign.
    if (tooLarge || !BoardConfiguration::isStoredValue(static_cast<int>(value)))
        return FileFailure::OutOfRange;
    return static_cast<int>(value);
}

QList<QByteArray> lines(const QByteArray& content) {
    QList<QByteArray> result;
    qsizetype start = 0;
    for (qsizetype i = 0; i < content.size(); ++i) {
        if (content[i] != '\r' && content[i] != '\n')
            continue;
        result.append(content.sliced(start, i - start));
        // Without this skip, CR LF would yield an extra empty line.
        if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < content.size())
        result.append(content.sliced(start));
    return result;
}

} // namespace DecimalField
