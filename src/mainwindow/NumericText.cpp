#include "NumericText.h"

#include <QRegularExpression>

namespace NumericText {

std::optional<double> parse(QStringView text) {
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)\s*$)"));
    // A text longer than any sane number is not one; this also bounds the work done.
    if (text.size() > 64 || !number.match(text.toString()).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace NumericText
