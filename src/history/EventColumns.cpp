/*
 * Turns an alarm event into one row of display texts and joins such rows into CSV lines. An absent
 * end, node or relay state gets a placeholder, so the row keeps its full width.
 */
#include "EventColumns.h"

#include "InputList.h"

namespace EventColumns {

namespace {

QString localTime(const QDateTime& time) {
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString relayState(const std::optional<bool>& on) {
    if (!on)
        return QStringLiteral("-");
    return *on ? QStringLiteral("on") : QStringLiteral("off");
}

// Quotes only where a comma, quote or line break demands it: 5" pipe becomes "5"" pipe", and plain
// text stays as it is.
QString quoted(const QString& field) {
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') &&
        !field.contains(u'\r'))
        return field;
    QString escaped = field;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

} // namespace

QStringList headers() {
    // The order must match the column indices that cells() fills by name.
    return {QStringLiteral("Start"), QStringLiteral("Inputs"), QStringLiteral("Duration (s)"),
            QStringLiteral("Node"),  QStringLiteral("Relays"), QStringLiteral("Kind"),
            QStringLiteral("End")};
}

QStringList cells(const AlarmEvent& event) {
    QStringList row(Count);
    row[Start] = localTime(event.started);
    // Spaces replace commas, so "1,3" reads "1 3" and the cell needs no quotes in the CSV.
    row[Inputs] = InputList::toText(event.inputs).replace(u',', QStringLiteral(" "));
    const auto duration = event.durationMs();
    // One decimal is kept: 2540 ms shows as 2.5.
    row[Duration] = duration ? QString::number(double(*duration) / 1000.0, 'f', 1)
                             : QString::fromLatin1(kNoEnd);
    row[Node] = event.node ? QString::number(*event.node) : QStringLiteral("-");
    row[Relays] =
        QStringLiteral("1 %1, 2 %2").arg(relayState(event.relay1), relayState(event.relay2));
    row[Kind] = event.test ? QStringLiteral("test") : QStringLiteral("real");
    row[End] = event.ended ? localTime(*event.ended) : QString::fromLatin1(kNoEnd);
    return row;
}

QString csvLine(const QStringList& fields) {
    QStringList out;
    out.reserve(fields.size());
    for (const QString& field : fields)
        out.append(quoted(field));
    return out.join(u',');
}

} // namespace EventColumns
