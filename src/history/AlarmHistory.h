#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <functional>
#include <optional>
#include <utility>

class EventRecorder;
class QSettings;

// The alarm history as the window sees it. What the alarm display does is stamped with the
// time here and handed to the recorder on a thread of its own, so opening, writing, waiting
// for a lock or a slow disk never holds up the poll. The file is opened (and the thread, the
// database driver and SQLite started) only when first needed, not at the program's start. Problems
// are collected as notices for the operator (each said once); the retention age is kept in the
// platform's settings store.
class AlarmHistory final : public QObject {
    Q_OBJECT

public:
    using Now = std::function<QDateTime()>;
    static constexpr int kDefaultRetentionDays = 365;

    // Records into `databasePath` from the first event on; `settings` keeps the retention age.
    AlarmHistory(QString databasePath, QSettings& settings, Now now = {},
                 QObject* parent = nullptr);
    // Waits until everything handed over is written.
    ~AlarmHistory() override;

    const QString& databasePath() const { return m_path; }
    // Opens the file on the recording thread unless that is done: updates an older layout,
    // moves a damaged file aside and removes events older than the retention age. Returns
    // whether this call started it. The first event handed over and setRetentionDays do it;
    // the window's session does it when the main window is made.
    bool open();

    void alarmReported(int input);
    void relaysApplied(bool relay1, bool relay2);
    void testAlarmRaised(int input);
    void displayEnded();

    int retentionDays() const;
    // Stores the age and removes the events older than it.
    void setRetentionDays(int days);
    // Events that started before this would be removed by setRetentionDays(days) now.
    QDateTime removalCutoff(int days) const;

    // What the operator must be told about the history, oldest first.
    const QStringList& notices() const { return m_notices; }
    // Returns once everything handed over so far has been written (for tests and benchmarks, and
    // for a reader of a file just opened).
    void waitUntilWritten();

signals:
    void noticeAdded(const QString& text);
    void historyChanged();
    // A reported input (1..4, or 0 when its number was unusable) that the display under way did
    // not hold yet: an event starts, or a further input joins it. Emitted as the report is
    // handed over for recording, so observers (the operator's alerts) follow the recording.
    void alarmStarted(int input);

private:
    using Job = std::function<void(EventRecorder&)>;
    // Gathers what one turn of the event loop hands over and passes it to the recording
    // thread in one go when the turn is done: the poll never waits for that thread to wake.
    void post(Job job);
    void handOver();
    void addNotice(const QString& text);
    void forgetDisplay();

    QString m_path;
    QSettings& m_settings;
    Now m_now;
    QThread m_thread;
    EventRecorder* m_recorder = nullptr;
    QStringList m_notices;
    QList<Job> m_pending;
    // What this display already handed over: a poll that repeats it posts nothing.
    int m_displayInputs = 0; // bit n for input n
    bool m_displayIsTest = false;
    std::optional<std::pair<bool, bool>> m_displayRelays;
};
