#include "HistoryDatabase.h"

#include "HistoryFailure.h"
#include "HistorySchema.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace {

// Long enough to ride out another copy's write, short enough that a file held for good is
// reported soon. Waiting happens on the recording thread, never on the window's.
constexpr int kBusyTimeoutMs = 2000;
constexpr int kLockedRetryMs = 20;

QString uniqueConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("orvane-history-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

HistoryDatabase::HistoryDatabase(QString path)
    : m_path(std::move(path))
    , m_connectionName(uniqueConnectionName()) {}

HistoryDatabase::~HistoryDatabase() {
    if (m_db.isValid())
        m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool HistoryDatabase::fail(const QString& why) {
    m_failure = why;
    m_db.close();
    return false;
}

bool HistoryDatabase::openConnection() {
    if (!m_db.isValid()) {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        m_db.setDatabaseName(m_path);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    }
    if (!m_db.open())
        return fail(HistoryFailure::describe(m_db.lastError(), m_path));
    return true;
}

bool HistoryDatabase::open(Purpose purpose) {
    m_failure.clear();
    m_movedAside.clear();
    if (purpose == Purpose::Reading) {
        // Only a file that is not there at all means that nothing was recorded yet; anything
        // else in its place cannot be read (and SQLite would wait on a FIFO for a writer).
        const QFileInfo file(m_path);
        if (file.isSymLink() && !file.exists())
            return fail(QStringLiteral("%1 is a link to %2, which does not exist.")
                            .arg(m_path, file.symLinkTarget()));
        if (!file.exists())
            return false;
        if (!file.isFile())
            return fail(QStringLiteral("%1 is not a regular file.").arg(m_path));
        if (!openConnection())
            return false;
        QSqlError error;
        const int version = HistorySchema::versionOf(m_db, &error);
        if (version < 0)
            return fail(HistoryFailure::describe(error, m_path));
        if (version == 0)
            return fail(QStringLiteral("%1 holds no alarm history: it was never written whole "
                                       "(a disk that was full when it was made?).")
                            .arg(m_path));
        if (version > HistorySchema::kVersion)
            return fail(QStringLiteral("%1 has layout %2, written by a newer version of this "
                                       "program; this one reads layout %3.")
                            .arg(m_path)
                            .arg(version)
                            .arg(HistorySchema::kVersion));
        if (version != HistorySchema::kVersion)
            return fail(QStringLiteral("%1 has layout %2, this program reads layout %3 (start "
                                       "orvane-controller of this version and press Done, or "
                                       "orvane-cli bridge, once to update it).")
                            .arg(m_path)
                            .arg(version)
                            .arg(HistorySchema::kVersion));
        return true;
    }

    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("the folder %1 cannot be created.").arg(folder));
    if (QFileInfo::exists(m_path) && !QFileInfo(m_path).isFile())
        return fail(QStringLiteral("%1 is not a regular file.").arg(m_path));
    // Two copies that open a new file at the same moment (two bridges' first alarms) can find
    // it locked at once, without SQLite's wait: the one switching it to WAL would otherwise
    // wait on the other, which waits on it. Trying again resolves it.
    const QDeadlineTimer deadline(kBusyTimeoutMs);
    bool prepared = prepareForRecording();
    while (!prepared && m_locked && !deadline.hasExpired()) {
        QThread::msleep(kLockedRetryMs);
        prepared = prepareForRecording();
    }
    if (prepared)
        return true;
    if (m_damaged && moveDamagedFileAside())
        return prepareForRecording();
    return false;
}

bool HistoryDatabase::prepareForRecording() {
    m_locked = false;
    if (!openConnection())
        return false;
    const auto failedWith = [this](const QSqlError& error) {
        m_failure = HistoryFailure::describe(error, m_path);
        m_damaged = HistoryFailure::kindOf(error) == HistoryFailure::Kind::Damaged;
        m_locked = HistoryFailure::kindOf(error) == HistoryFailure::Kind::Locked;
        m_db.close();
        return false;
    };
    QSqlQuery query(m_db);
    m_damaged = false;
    m_failure.clear();
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !query.next())
        return failedWith(query.lastError());
    // FULL: every commit reaches the disk, so a power cut loses at most the end of the event
    // in progress. The cost falls on the recording thread.
    if (!query.exec(QStringLiteral("PRAGMA synchronous=FULL")))
        return failedWith(query.lastError());
    if (!query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next())
        return failedWith(query.lastError());
    if (query.value(0).toString() != u"ok") {
        m_failure = QStringLiteral("%1 is damaged.").arg(m_path);
        m_damaged = true;
        m_db.close();
        return false;
    }
    QSqlError error;
    const int version = HistorySchema::versionOf(m_db, &error);
    if (version < 0)
        return failedWith(error);
    if (version > HistorySchema::kVersion)
        return fail(
            QStringLiteral("%1 was written by a newer version of this program.").arg(m_path));
    if (!HistorySchema::migrate(m_db, version, &error))
        return failedWith(error);
    return true;
}

bool HistoryDatabase::moveDamagedFileAside() {
    const QString failure = m_failure;
    m_db.close();
    const QString aside = m_path + QStringLiteral(".damaged-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (!QFile::rename(m_path, aside)) {
        m_failure = failure + QStringLiteral(" It could not be moved aside.");
        return false;
    }
    // The log and its index belong to the damaged file: they go with it, or the new file
    // would replay them.
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(m_path + suffix))
            QFile::rename(m_path + suffix, aside + suffix);
    }
    m_movedAside = aside;
    return true;
}
