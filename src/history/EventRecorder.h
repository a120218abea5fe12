#pragma once

#include "AlarmEvent.h"

#include <QList>
#include <QObject>
#include <memory>
#include <optional>

class EventStore;
class HistoryDatabase;

// Turns the life of the alarm display into events in the history file: the first report (or
// a test alarm) starts an event and commits it at once, a new input, node or relay state
// rewrites it, the first quiet poll writes its end. A report that arrives while a test alarm
// is still shown ends the test event and starts a real one.
//
// The first failure to open or write is reported once (recordingStopped) and ends recording
// for the run: alarms go on without it. A file that another program holds locked for longer
// than SQLite's wait is not such a failure: the event waits in memory, the next change of it (or
// the next event) writes it again, and the hold-up is told once (recordingHeldUp) until a write
// goes through. Times come from the caller, taken when the window
// saw the change, so any delay in getting here is not counted.
class EventRecorder final : public QObject {
    Q_OBJECT

public:
    explicit EventRecorder(QString databasePath, QObject* parent = nullptr);
    ~EventRecorder() override;

    // Opens (or creates, migrates, replaces if damaged) the file and removes events older
    // than `retentionDays` days before `now`.
    void open(int retentionDays, const QDateTime& now);
    void close();

    void alarmReported(const QDateTime& at, int input);
    void relaysApplied(bool relay1, bool relay2);
    void testAlarmRaised(const QDateTime& at, int input);
    void displayEnded(const QDateTime& at);
    void removeOlderThan(int retentionDays, const QDateTime& now);
    // The start time before which removeOlderThan() removes events.
    static QDateTime removalCutoff(int retentionDays, const QDateTime& now);

    bool isRecording() const { return m_store != nullptr; }

signals:
    void recordingStopped(const QString& reason);
    void recordingHeldUp(const QString& reason);
    void damagedFileMovedAside(const QString& asidePath);
    // An event was written or events were removed: listings may refresh.
    void historyChanged();

private:
    void start(const QDateTime& at, int input, bool test);
    void finish(const QDateTime& at);
    void addInput(int input);
    enum class Written { Yes, HeldBack, NotRecording };
    // Writes the current event (after what a lock held back).
    Written write();
    // Writes the events that a lock held back, oldest first; false while they are still held.
    bool writeHeldBack();
    // Inserts `event` (noting its id) or rewrites it; false when that failed.
    bool store(AlarmEvent& event);
    // A write failed: a lock holds the event back, anything else stops recording.
    void failed();
    // Takes `reason` by value: it may belong to the database that stopping closes.
    void stop(QString reason);

    QString m_path;
    std::unique_ptr<HistoryDatabase> m_database;
    std::unique_ptr<EventStore> m_store;
    std::optional<AlarmEvent> m_current;
    // Ended events that a lock kept off the disk.
    QList<AlarmEvent> m_heldBack;
    bool m_heldUpTold = false;
    bool m_stopped = false;
};
