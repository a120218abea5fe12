/*
 * Brings a history file to the current table layout and reads the version number stored in it.
 * migrate() takes the write lock, reads the version again through versionOf(), runs the statements
 * stepTo() lists for each missing version, and stores the new number before committing. Failures
 * come back through the `error` pointer, which has to be valid because it is written without a
 * check.
 */
#include "HistorySchema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace HistorySchema {

namespace {

// In version 2 the list is wrapped in commas so that each entry can be found whole, the first and
// last included: "2,3,?" becomes ",2,3,?,", which gives 4 + 8 + 1 = 13, the same bits
// InputList::mask() sets.
const QStringList& stepTo(int version) {
    static const QStringList toVersion1{
        QStringLiteral("CREATE TABLE events ("
                       " id INTEGER PRIMARY KEY,"
                       " started_at INTEGER NOT NULL,"
                       " ended_at INTEGER,"
                       " inputs TEXT NOT NULL DEFAULT '',"
                       " node INTEGER,"
                       " relay1 INTEGER,"
                       " relay2 INTEGER,"
                       " test INTEGER NOT NULL DEFAULT 0)"),
    };
    // The mask is derived from the list so that events written by version 1 filter alike.
    static const QStringList toVersion2{
        QStringLiteral("ALTER TABLE events ADD COLUMN input_mask INTEGER NOT NULL DEFAULT 0"),
        QStringLiteral("UPDATE events SET input_mask ="
                       " (instr(',' || inputs || ',', ',?,') > 0) * 1"
                       " + (instr(',' || inputs || ',', ',1,') > 0) * 2"
                       " + (instr(',' || inputs || ',', ',2,') > 0) * 4"
                       " + (instr(',' || inputs || ',', ',3,') > 0) * 8"
                       " + (instr(',' || inputs || ',', ',4,') > 0) * 16"),
        QStringLiteral("CREATE INDEX events_by_start ON events (started_at)"),
    };
    // Any version but 1 gets the second list, so raising kVersion also needs a list and a case
    // here.
    return version == 1 ? toVersion1 : toVersion2;
}

bool run(QSqlDatabase& db, const QString& statement, QSqlError* error) {
    QSqlQuery query(db);
    if (query.exec(statement))
        return true;
    *error = query.lastError();
    return false;
}

} // namespace

int versionOf(const QSqlDatabase& db, QSqlError* error) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        *error = query.lastError();
        return -1;
    }
    return query.value(0).toInt();
}

bool migrate(QSqlDatabase& db, int fromVersion, QSqlError* error) {
    if (fromVersion >= kVersion)
        return true;
    // IMMEDIATE takes the write lock now rather than at the first write, so no other connection
    // can change the version between the reading below and the steps.
    if (!run(db, QStringLiteral("BEGIN IMMEDIATE"), error))
        return false;
    const int current = versionOf(db, error);
    if (current < 0 || current >= kVersion) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        if (current > kVersion)
            *error = QSqlError(QStringLiteral("written by a newer version of this program"), {},
                               QSqlError::UnknownError);
        // True if another connection finished the migration first; a version of -1 leaves the
        // error versionOf() set.
        return current == kVersion;
    }
    for (int version = current + 1; version <= kVersion; ++version) {
        for (const QString& statement : stepTo(version)) {
            if (!run(db, statement, error)) {
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
                return false;
            }
        }
    }
    // The number is written inside the transaction, so it is undone together with the steps if the
    // commit fails.
    if (!run(db, QStringLiteral("PRAGMA user_version = %1").arg(kVersion), error) ||
        !run(db, QStringLiteral("COMMIT"), error)) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    return true;
}

} // namespace HistorySchema
