#pragma once

class QSqlDatabase;
class QSqlError;

// The layout of the history file. PRAGMA user_version holds its number; every step from the
// file's number up to kVersion runs in one transaction, so a file is either migrated whole or
// left as it was.
//   1: events (times in ms since the epoch, UTC; inputs as "2,3,?")
//   2: input_mask (bit n for input n, bit 0 for an unusable number) and the index on the
//      start time, for filtering and paging 100,000 events quickly
namespace HistorySchema {

inline constexpr int kVersion = 2;

// The file's version; -1 when it cannot be read (sets `error`).
int versionOf(const QSqlDatabase& db, QSqlError* error);
// Brings an older file (or a new, empty one: version 0) up to kVersion. `fromVersion` is what
// the caller read; another program may have migrated the file since, so the steps start from
// the version read again under the write lock.
bool migrate(QSqlDatabase& db, int fromVersion, QSqlError* error);

} // namespace HistorySchema
