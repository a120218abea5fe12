/*
 * Turns raw bytes into one line of printable text in a single pass from left to right. The input
 * is cut to the byte limit first; then ASCII bytes go through a switch, while higher bytes are
 * decoded as UTF-8 and kept if printable. The quoting function wraps the result of the plain one.
 */
#include "PrintableText.h"

#include <QList>

namespace {

QString hexEscape(unsigned char byte) {
    return QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
}

// The length of the UTF-8 sequence that starts `bytes` at `at`, or 0 when none does (a stray
// continuation byte, an overlong or cut-short sequence).
qsizetype utf8SequenceAt(const QByteArray& bytes, qsizetype at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    qsizetype length = 0;
    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2;
    else if (lead >= 0xe0 && lead <= 0xef)
        length = 3;
    else if (lead >= 0xf0 && lead <= 0xf4)
        length = 4;
    // A character that straddles the display limit counts as cut short: C3 A9 starting at byte 31
    // of 32 gives 0, so C3 is shown as \xc3.
    if (length == 0 || at + length > bytes.size())
        return 0;
    for (qsizetype i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(bytes[at + i]) & 0xc0) != 0x80)
            return 0;
    // The decoder has the last word on overlong forms and surrogates.
    const QString decoded = QString::fromUtf8(bytes.mid(at, length));
    // E0 80 80 passes the checks above and fails here. A genuine U+FFFD in the input (EF BF BD) is
    // turned down too.
    if (decoded.contains(QChar::ReplacementCharacter))
        return 0;
    return length;
}

} // namespace

QString escapedForDisplay(const QByteArray& bytes, qsizetype shownBytes) {
    const QByteArray shown = bytes.left(shownBytes);
    QString text;
    for (qsizetype at = 0; at < shown.size();) {
        const auto byte = static_cast<unsigned char>(shown[at]);
        if (byte >= 0x80) {
            const qsizetype length = utf8SequenceAt(shown, at);
            const QString character =
                length > 0 ? QString::fromUtf8(shown.mid(at, length)) : QString();
            const char32_t code = character.isEmpty() ? 0 : character.toUcs4().value(0);
            // Printable letters of any script stay; invisible and control characters do not.
            if (code != 0 && QChar::isPrint(code)) {
                text += character;
                at += length;
            } else {
                // One byte at a time: the continuation bytes come round again and are escaped in
                // turn, so U+202E reads \xe2\x80\xae.
                text += hexEscape(byte);
                ++at;
            }
            continue;
        }
        switch (byte) {
        case '\n':
            text += QStringLiteral("\\n");
            break;
        case '\r':
            text += QStringLiteral("\\r");
            break;
        case '\t':
            text += QStringLiteral("\\t");
            break;
        case '"':
            text += QStringLiteral("\\\"");
            break;
        // Doubled, so that a payload spelling out \x1b in plain text differs from an escaped
        // control byte.
        case '\\':
            text += QStringLiteral("\\\\");
            break;
        default:
            if (byte < 0x20 || byte == 0x7f)
                text += hexEscape(byte);
            else
                text += QLatin1Char(char(byte));
        }
        ++at;
    }
    if (bytes.size() > shownBytes)
        text += QStringLiteral("...");
    return text;
}

QString quotedForDisplay(const QByteArray& bytes, qsizetype shownBytes) {
    // Cutting here keeps the inner call from adding its own dots inside the quotes.
    QString text =
        QLatin1Char('"') + escapedForDisplay(bytes.left(shownBytes), shownBytes) + QLatin1Char('"');
    if (bytes.size() > shownBytes)
        text += QStringLiteral("...");
    return text;
}
