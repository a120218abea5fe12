/*
 * Turns the matching events into CSV lines and sends each to the device as it is read, so the size
 * of the history does not matter to memory.
 */
#include "EventCsv.h"

#include "EventColumns.h"
#include "EventQuery.h"

#include <QIODevice>

namespace EventCsv {

namespace {

bool writeLine(QIODevice& out, const QStringList& fields) {
    const QByteArray line = (EventColumns::csvLine(fields) + QStringLiteral("\r\n")).toUtf8();
    return out.write(line) == line.size();
}

} // namespace

bool writeHeader(QIODevice& out, QString* error) {
    if (writeLine(out, EventColumns::headers()))
        return true;
    *error = out.errorString();
    return false;
}

bool write(QIODevice& out, EventQuery& query, const HistoryFilter& filter, QString* error) {
    bool written = writeLine(out, EventColumns::headers());
    const bool read = written && query.forEach(filter, [&](const AlarmEvent& event) {
        written = writeLine(out, EventColumns::cells(event));
        return written;
    });
    // A failed header line leaves `read` false without any query, so the device is asked for its
    // error before the query is.
    if (!written)
        *error = out.errorString();
    else if (!read)
        *error = query.lastError().text();
    return read && written;
}

} // namespace EventCsv
