/*
 * Lays events out as text in which one list of widths, started from the headers and widened by
 * each row, is complete before the first line goes out. Both walks build their cells with
 * EventColumns, so what was measured is what is written.
 */
#include "EventTable.h"

#include "EventColumns.h"
#include "EventQuery.h"

#include <QIODevice>
#include <QList>
#include <algorithm>

namespace EventTable {

namespace {

constexpr qsizetype kColumnGap = 2;

void widenTo(QList<qsizetype>& widths, const QStringList& cells) {
    for (qsizetype column = 0; column < cells.size(); ++column)
        widths[column] = std::max(widths[column], cells[column].size());
}

QByteArray lineOf(const QStringList& cells, const QList<qsizetype>& widths) {
    QString line;
    // Each cell is padded to its column's width plus the gap: a cell of 3 characters in a column 6
    // wide takes 8.
    for (qsizetype column = 0; column < cells.size(); ++column)
        line += cells[column].leftJustified(widths[column] + kColumnGap);
    while (line.endsWith(u' '))
        line.chop(1);
    return (line + u'\n').toUtf8();
}

} // namespace

bool write(QIODevice& out, EventQuery& query, const HistoryFilter& filter, QString* error) {
    QList<qsizetype> widths(EventColumns::Count, 0);
    widenTo(widths, EventColumns::headers());
    // This visitor never stops the walk, so false can only mean a read failure.
    if (!query.forEach(filter, [&](const AlarmEvent& event) {
            widenTo(widths, EventColumns::cells(event));
            return true;
        })) {
        *error = query.lastError().text();
        return false;
    }
    const auto writeLine = [&](const QStringList& cells) {
        const QByteArray line = lineOf(cells, widths);
        return out.write(line) == line.size();
    };
    bool written = writeLine(EventColumns::headers());
    const bool read = written && query.forEach(filter, [&](const AlarmEvent& event) {
        written = writeLine(EventColumns::cells(event));
        return written;
    });
    // Checked first: a failed header line leaves `read` false although the second walk never
    // began.
    if (!written)
        *error = out.errorString();
    else if (!read)
        *error = query.lastError().text();
    return read && written;
}

} // namespace EventTable
