#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

// A subscriber (mosquitto_sub) to a topic filter on a test broker, keeping every message it
// received as "R topic payload", R being 1 for a retained message (one the broker held when
// the subscription was made) and 0 for a live one.
class MqttWatcher {
public:
    MqttWatcher() = default;
    ~MqttWatcher();
    MqttWatcher(const MqttWatcher&) = delete;
    MqttWatcher& operator=(const MqttWatcher&) = delete;

    bool start(int port, const QString& filter);
    // Waits up to `ms` for a message line equal to `line`; true when it came.
    bool waitFor(const QString& line, int ms);
    // Waits up to `ms` for a line starting with `start`; returns it, or an empty string.
    QString waitForStart(const QString& start, int ms);
    // Everything received so far.
    QStringList lines();
    // Milliseconds since start() when `line` was read first; -1 if never.
    qint64 arrivalOf(const QString& line) const;

private:
    void collect();

    QProcess m_process;
    QStringList m_lines;
    QList<qint64> m_arrivals;
    QElapsedTimer m_clock;
};
