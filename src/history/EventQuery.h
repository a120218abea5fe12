#pragma once

#include "AlarmEvent.h"
#include "HistoryFilter.h"

#include <QMap>
#include <QSqlError>
#include <array>
#include <functional>
#include <optional>

class QSqlDatabase;

// Reads events from an open history file, newest first. Pages continue after the last event
// of the previous page (by start time, then id), so each page is one quick walk of the start
// time index however many events there are, and events recorded meanwhile shift nothing.
class EventQuery {
public:
    using PerInput = std::array<int, 4>; // events that reported input 1..4

    explicit EventQuery(QSqlDatabase& db)
        : m_db(db) {}

    // Up to `limit` events after `after` (from the newest when it is null).
    QList<AlarmEvent> page(const HistoryFilter& filter, const AlarmEvent* after, int limit);
    // Every event the filter lets through, newest first, handed over one at a time until
    // `visit` returns false. False when the events cannot be read (see lastError()).
    bool forEach(const HistoryFilter& filter, const std::function<bool(const AlarmEvent&)>& visit);
    // How many events started before `cutoff`; nothing when they cannot be read.
    std::optional<int> countStartedBefore(const QDateTime& cutoff);
    // For each local day from `from` to `to` that had events: how many reported each input.
    QMap<QDate, PerInput> countsPerDay(const HistoryFilter& filter, QDate from, QDate to);

    const QSqlError& lastError() const { return m_lastError; }

private:
    QSqlDatabase& m_db;
    QSqlError m_lastError;
};
