#pragma once

#include <QSqlDatabase>
#include <QString>

// One connection to the history file, used only on the thread that made it.
//
// Opening for recording creates the folder and the file, switches the file to write-ahead
// logging, checks it and migrates an older layout. A damaged file (garbage, or failing the
// integrity check) is renamed aside, never deleted, and a new one started. Opening for
// reading never creates, migrates or moves anything.
class HistoryDatabase {
public:
    enum class Purpose { Recording, Reading };

    explicit HistoryDatabase(QString path);
    ~HistoryDatabase();
    HistoryDatabase(const HistoryDatabase&) = delete;
    HistoryDatabase& operator=(const HistoryDatabase&) = delete;

    // False with failure() set when the file cannot be used. For reading, a file that does
    // not exist yet is no failure: isOpen() stays false and there is simply nothing to show;
    // anything else in its place (a folder, a FIFO, a link that leads nowhere) is one.
    bool open(Purpose purpose);
    bool isOpen() const { return m_db.isOpen(); }

    QSqlDatabase& connection() { return m_db; }
    const QString& path() const { return m_path; }
    // Why the last open failed, as one sentence.
    const QString& failure() const { return m_failure; }
    // Where a damaged file was moved by the last open for recording; empty when none was.
    const QString& movedAsidePath() const { return m_movedAside; }

private:
    bool openConnection();
    bool prepareForRecording();
    bool moveDamagedFileAside();
    bool fail(const QString& why);

    QString m_path;
    QString m_connectionName;
    QSqlDatabase m_db;
    QString m_failure;
    QString m_movedAside;
    bool m_damaged = false; // the last failure was a damaged file
    bool m_locked = false;  // the last failure was another copy's lock
};
