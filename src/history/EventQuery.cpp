/*
 * Builds SELECT statements from a filter, runs them and turns their rows back into AlarmEvent
 * values or counts. conditionsOf() writes the conditions and collects their values side by side,
 * since runWith() binds by position: the n-th value goes to the n-th question mark. A failed
 * statement leaves its error in m_lastError, which a later success does not clear, so it means
 * something only after a failure.
 */
#include "EventQuery.h"

#include "InputList.h"

#include <QSqlQuery>
#include <QStringList>
#include <QTimeZone>
#include <QVariant>

namespace {

// eventAt() reads these by position, 0 to 7, so a change in their order or number must be made
// there too.
const QString kColumns =
    QStringLiteral("id, started_at, ended_at, inputs, node, relay1, relay2, test");

qint64 startOfLocalDay(QDate day) {
    return day.startOfDay().toMSecsSinceEpoch();
}

// The WHERE clause of `filter` (always at least "1"), with its values in `values`.
QString conditionsOf(const HistoryFilter& filter, QVariantList& values) {
    QStringList conditions{QStringLiteral("1")};
    if (filter.since) {
        conditions.append(QStringLiteral("started_at >= ?"));
        values.append(startOfLocalDay(*filter.since));
    }
    if (filter.until) {
        conditions.append(QStringLiteral("started_at < ?"));
        // `until` is included whole: 5 March asks for starts before 6 March begins. Adding a
        // calendar day, not 24 hours, keeps this right on days when the clocks change.
        values.append(startOfLocalDay(filter.until->addDays(1)));
    }
    if (filter.input) {
        conditions.append(QStringLiteral("(input_mask & ?) != 0"));
        values.append(InputList::maskOf(*filter.input));
    }
    return conditions.join(QStringLiteral(" AND "));
}

std::optional<bool> optionalBool(const QVariant& value) {
    if (value.isNull())
        return std::nullopt;
    return value.toInt() != 0;
}

AlarmEvent eventAt(const QSqlQuery& query) {
    AlarmEvent event;
    event.id = query.value(0).toLongLong();
    event.started = QDateTime::fromMSecsSinceEpoch(query.value(1).toLongLong(), Qt::UTC);
    if (!query.value(2).isNull())
        event.ended = QDateTime::fromMSecsSinceEpoch(query.value(2).toLongLong(), Qt::UTC);
    event.inputs = InputList::fromText(query.value(3).toString());
    if (!query.value(4).isNull())
        event.node = query.value(4).toInt();
    event.relay1 = optionalBool(query.value(5));
    event.relay2 = optionalBool(query.value(6));
    event.test = query.value(7).toInt() != 0;
    return event;
}

bool runWith(QSqlQuery& query, const QString& statement, const QVariantList& values) {
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        return false;
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec();
}

} // namespace

QList<AlarmEvent> EventQuery::page(const HistoryFilter& filter, const AlarmEvent* after,
                                   int limit) {
    QVariantList values;
    QString conditions = conditionsOf(filter, values);
    if (after) {
        // The same order as ORDER BY, with the id breaking ties: after an event started at 5000
        // with id 7 come 5000 with id 6 and 4999 with id 9, but not 5000 with id 8.
        conditions += QStringLiteral(" AND (started_at, id) < (?, ?)");
        values << after->started.toMSecsSinceEpoch() << after->id;
    }
    values.append(limit);
    QSqlQuery query(m_db);
    QList<AlarmEvent> events;
    if (!runWith(query,
                 QStringLiteral("SELECT %1 FROM events WHERE %2"
                                " ORDER BY started_at DESC, id DESC LIMIT ?")
                     .arg(kColumns, conditions),
                 values)) {
        m_lastError = query.lastError();
        return events;
    }
    while (query.next())
        events.append(eventAt(query));
    return events;
}

bool EventQuery::forEach(const HistoryFilter& filter,
                         const std::function<bool(const AlarmEvent&)>& visit) {
    QVariantList values;
    const QString conditions = conditionsOf(filter, values);
    QSqlQuery query(m_db);
    if (!runWith(query,
                 QStringLiteral("SELECT %1 FROM events WHERE %2 ORDER BY started_at DESC, id DESC")
                     .arg(kColumns, conditions),
                 values)) {
        m_lastError = query.lastError();
        return false;
    }
    while (query.next()) {
        // Stopping early is the visitor's choice, not a read failure, so the result is still true.
        if (!visit(eventAt(query)))
            break;
    }
    return true;
}

std::optional<int> EventQuery::countStartedBefore(const QDateTime& cutoff) {
    QSqlQuery query(m_db);
    if (!runWith(query, QStringLiteral("SELECT COUNT(*) FROM events WHERE started_at < ?"),
                 {cutoff.toMSecsSinceEpoch()}) ||
        !query.next()) {
        m_lastError = query.lastError();
        return std::nullopt;
    }
    return query.value(0).toInt();
}

QMap<QDate, EventQuery::PerInput> EventQuery::countsPerDay(const HistoryFilter& filter, QDate from,
                                                           QDate to) {
    HistoryFilter within = filter;
    // The tighter bound wins on each side: a filter since 10 March with `from` 1 March counts from
    // 10 March. Ranges that do not meet leave conditions no row can satisfy, and so an empty map.
    within.since = filter.since ? std::max(*filter.since, from) : from;
    within.until = filter.until ? std::min(*filter.until, to) : to;
    QVariantList values;
    const QString conditions = conditionsOf(within, values);
    QSqlQuery query(m_db);
    QMap<QDate, PerInput> counts;
    // Days are the local calendar's, as the list shows the times.
    if (!runWith(query,
                 QStringLiteral("SELECT date(started_at / 1000, 'unixepoch', 'localtime') AS day,"
                                " sum((input_mask >> 1) & 1), sum((input_mask >> 2) & 1),"
                                " sum((input_mask >> 3) & 1), sum((input_mask >> 4) & 1)"
                                " FROM events WHERE %1 GROUP BY day")
                     .arg(conditions),
                 values)) {
        m_lastError = query.lastError();
        return counts;
    }
    while (query.next()) {
        const QDate day = QDate::fromString(query.value(0).toString(), Qt::ISODate);
        // Bit n of the mask is input n: a mask of 10 (inputs 1 and 3) adds one to the first and
        // third sums. One event can thus count under several inputs, and a day without events gets
        // no entry.
        counts[day] = {query.value(1).toInt(), query.value(2).toInt(), query.value(3).toInt(),
                       query.value(4).toInt()};
    }
    return counts;
}
