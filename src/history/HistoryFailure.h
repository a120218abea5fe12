#pragma once

#include <QString>

class QSqlError;

// Turns what SQLite reported into what the operator is told, and tells a damaged file (to be
// moved aside) from one that is merely out of reach (locked, read-only, disk full).
namespace HistoryFailure {

enum class Kind { Locked, ReadOnly, DiskFull, Damaged, Other };

Kind kindOf(const QSqlError& error);
// One sentence naming the cause, for "Alarm history is not being kept: ...".
QString describe(const QSqlError& error, const QString& databasePath);

} // namespace HistoryFailure
