/*
 * Writes AlarmEvent values to the events table with prepared statements and reports failure
 * through the return value, keeping the query's error in m_lastError. insert() sets the start and
 * the test mark, which update() never touches; the rest goes through bindDetails() in both, so a
 * value still unknown at insertion can be filled in later.
 */
#include "EventStore.h"

#include "InputList.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// A null variant is stored as NULL, so an unknown relay state stays apart from off, which is
// stored as 0.
QVariant optionalValue(const std::optional<bool>& value) {
    return value ? QVariant(int(*value)) : QVariant(QMetaType(QMetaType::Int));
}

QVariant optionalValue(const std::optional<int>& value) {
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Int));
}

// Binds by name, so the order is free, but both statements must hold all these names.
void bindDetails(QSqlQuery& query, const AlarmEvent& event) {
    query.bindValue(QStringLiteral(":ended"), event.ended
                                                  ? QVariant(event.ended->toMSecsSinceEpoch())
                                                  : QVariant(QMetaType(QMetaType::LongLong)));
    query.bindValue(QStringLiteral(":inputs"), InputList::toText(event.inputs));
    // The mask comes from the same list as the text and must be written with it: EventQuery
    // filters and counts by the mask alone but fills an event's inputs from the text.
    query.bindValue(QStringLiteral(":mask"), InputList::mask(event.inputs));
    query.bindValue(QStringLiteral(":node"), optionalValue(event.node));
    query.bindValue(QStringLiteral(":relay1"), optionalValue(event.relay1));
    query.bindValue(QStringLiteral(":relay2"), optionalValue(event.relay2));
}

} // namespace

std::optional<qint64> EventStore::insert(const AlarmEvent& event) {
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral(
        "INSERT INTO events (started_at, ended_at, inputs, input_mask, node, relay1, relay2, test)"
        " VALUES (:started, :ended, :inputs, :mask, :node, :relay1, :relay2, :test)"));
    query.bindValue(QStringLiteral(":started"), event.started.toMSecsSinceEpoch());
    query.bindValue(QStringLiteral(":test"), int(event.test));
    bindDetails(query, event);
    if (!query.exec()) {
        m_lastError = query.lastError();
        return std::nullopt;
    }
    return query.lastInsertId().toLongLong();
}

bool EventStore::update(const AlarmEvent& event) {
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("UPDATE events SET ended_at = :ended, inputs = :inputs,"
                                 " input_mask = :mask, node = :node, relay1 = :relay1,"
                                 " relay2 = :relay2 WHERE id = :id"));
    query.bindValue(QStringLiteral(":id"), event.id);
    bindDetails(query, event);
    if (!query.exec()) {
        m_lastError = query.lastError();
        return false;
    }
    return true;
}

int EventStore::removeStartedBefore(const QDateTime& cutoff) {
    QSqlQuery query(m_db);
    // An event that started exactly at the cutoff stays.
    query.prepare(QStringLiteral("DELETE FROM events WHERE started_at < :cutoff"));
    query.bindValue(QStringLiteral(":cutoff"), cutoff.toMSecsSinceEpoch());
    if (!query.exec()) {
        m_lastError = query.lastError();
        return -1;
    }
    return query.numRowsAffected();
}
