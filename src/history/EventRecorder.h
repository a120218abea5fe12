#pragma once

#include "AlarmEvent.h"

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
// for the run: alarms go on without it. Times come from the caller, taken when the window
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
    void damagedFileMovedAside(const QString& asidePath);
    // An event was written or events were removed: listings may refresh.
    void historyChanged();

private:
    void start(const QDateTime& at, int input, bool test);
    void finish(const QDateTime& at);
    void addInput(int input);
    void write();
    // Takes `reason` by value: it may belong to the database that stopping closes.
    void stop(QString reason);

    QString m_path;
    std::unique_ptr<HistoryDatabase> m_database;
    std::unique_ptr<EventStore> m_store;
    std::optional<AlarmEvent> m_current;
    bool m_stopped = false;
};
