#include "NumericText.h"

#include <QRegularExpression>
#include <limits>

namespace NumericText {

std::optional<double> parse(QStringView text) {
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)\s*$)"));
    if (!number.match(text.toString()).hasMatch())
        return std::nullopt;
    const QStringView trimmed = text.trimmed();
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (ok)
        return value;
    // More digits than a double holds: a whole part that long (past its leading zeros) lies
    // beyond every bound the inputs apply, a fraction that small is as good as zero.
    const bool negative = trimmed.startsWith(u'-');
    QStringView whole = trimmed.sliced(negative || trimmed.startsWith(u'+') ? 1 : 0);
    if (const qsizetype point = whole.indexOf(u'.'); point >= 0)
        whole.truncate(point);
    const bool huge = whole.count(u'0') < whole.size();
    const double magnitude = huge ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
}

} // namespace NumericText
