/*
 * Turns writes to the board into single printable lines and compares two lists of such lines. The
 * line writer passes its bytes through the escaper, so a write holding CR or LF still takes one
 * line and the diff can compare whole lines for equality. The diff fills a table of common
 * lengths, walks it into marked rows, then prints the rows near a change.
 */
#include "WireTrace.h"

#include <algorithm>
#include <vector>

namespace WireTrace {

QString escaped(const QByteArray& bytes) {
    QString text = QStringLiteral("\"");
    for (const char c : bytes) {
        // Where char is signed, bytes from 0x80 up are negative; the cast makes 0xff print as
        // \xff.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r')
            text += QStringLiteral("\\r");
        else if (c == '\n')
            text += QStringLiteral("\\n");
        else if (c == '"' || c == '\\')
            (text += QLatin1Char('\\')) += QLatin1Char(c);
        else if (byte < 0x20 || byte > 0x7e)
            text += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
        else
            text += QLatin1Char(c);
    }
    return text + QLatin1Char('"');
}

QString writeLine(std::chrono::nanoseconds at, const QByteArray& bytes, bool delivered) {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(at).count();
    // 1234500 microseconds split into 1234 and 500, the remainder zero-padded to three digits. The
    // bytes go in last, so a %1 inside a write is not taken for a placeholder.
    QString line = QStringLiteral("+%1.%2ms  %3")
                       .arg(micros / 1000)
                       .arg(micros % 1000, 3, 10, QLatin1Char('0'))
                       .arg(escaped(bytes));
    if (!delivered)
        line += QStringLiteral("  (port closed)");
    return line;
}

QString diff(const QStringList& expected, const QStringList& actual) {
    // Longest common subsequence; traces are a few hundred lines at most.
    const qsizetype n = expected.size();
    const qsizetype m = actual.size();
    // common[i][j] is the length of the longest common subsequence of expected from i on and
    // actual from j on. The extra zero row and column stand for an exhausted list; filling
    // backwards has the entries at i + 1 and j + 1 ready.
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j) {
            common[i][j] = expected[i] == actual[j] ? common[i + 1][j + 1] + 1
                                                    : std::max(common[i + 1][j], common[i][j + 1]);
        }
    }
    struct Row {
        char mark;
        QString text;
        qsizetype line; // 1-based line of the expected trace, for orientation
    };
    std::vector<Row> rows;
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && expected[i] == actual[j]) {
            rows.push_back({' ', expected[i], i + 1});
            ++i;
            ++j;
        } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
            // A tie takes the removal first, so a changed line prints as "-" and then "+".
            rows.push_back({'-', expected[i], i + 1});
            ++i;
        } else {
            // An added line carries the number of the next expected line, which is n + 1 past the
            // end.
            rows.push_back({'+', actual[j], i + 1});
            ++j;
        }
    }
    // Show every change with two lines of context around it.
    constexpr qsizetype kContext = 2;
    const auto size = static_cast<qsizetype>(rows.size());
    std::vector<bool> shown(rows.size(), false);
    for (qsizetype r = 0; r < size; ++r) {
        if (rows[r].mark == ' ')
            continue;
        for (qsizetype k = std::max<qsizetype>(0, r - kContext);
             k <= std::min(size - 1, r + kContext); ++k)
            shown[k] = true;
    }
    QString out;
    for (qsizetype r = 0; r < size; ++r) {
        if (!shown[r])
            continue;
        if (r == 0 || !shown[r - 1])
            out += QStringLiteral("@@ expected line %1\n").arg(rows[r].line);
        out += QLatin1Char(rows[r].mark);
        out += QLatin1Char(' ') + rows[r].text + QLatin1Char('\n');
    }
    return out;
}

} // namespace WireTrace
