#include "EventCsv.h"

#include "EventColumns.h"
#include "EventQuery.h"

#include <QIODevice>

namespace EventCsv {

bool write(QIODevice& out, EventQuery& query, const HistoryFilter& filter, QString* error) {
    const auto writeLine = [&out](const QStringList& fields) {
        const QByteArray line = (EventColumns::csvLine(fields) + QStringLiteral("\r\n")).toUtf8();
        return out.write(line) == line.size();
    };
    bool written = writeLine(EventColumns::headers());
    const bool read = query.forEach(filter, [&](const AlarmEvent& event) {
        written = written && writeLine(EventColumns::cells(event));
    });
    if (!read)
        *error = query.lastError().text();
    else if (!written)
        *error = out.errorString();
    return read && written;
}

} // namespace EventCsv
