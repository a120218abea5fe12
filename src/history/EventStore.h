#pragma once

#include "AlarmEvent.h"

#include <QSqlError>
#include <optional>

class QSqlDatabase;

// Writes events into an open history file. Each call is its own committed transaction: an
// event is on disk as soon as insert() returns, its end as soon as update() returns.
class EventStore {
public:
    explicit EventStore(QSqlDatabase& db)
        : m_db(db) {}

    // The new event's id, or nothing (lastError() says why).
    std::optional<qint64> insert(const AlarmEvent& event);
    // Rewrites the event with `event.id`: its end, inputs, node and relays.
    bool update(const AlarmEvent& event);
    // Removes every event that started before `cutoff`; the number removed, or -1.
    int removeStartedBefore(const QDateTime& cutoff);

    const QSqlError& lastError() const { return m_lastError; }

private:
    QSqlDatabase& m_db;
    QSqlError m_lastError;
};
