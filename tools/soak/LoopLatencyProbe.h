#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>

// Measures how late the window's event loop runs a timer due every kInterval: the delay is
// how long the window could not react to the operator. A delay longer than `stuckAfter` is a
// stuck window.
class LoopLatencyProbe final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kInterval{100};

    explicit LoopLatencyProbe(std::chrono::milliseconds stuckAfter, QObject* parent = nullptr);

    qint64 longestDelayMs() const { return m_longestMs; }
    int delaysOverOneSecond() const { return m_overOneSecond; }
    int stuckCount() const { return m_stuck; }
    qint64 samples() const { return m_samples; }

private:
    void onTick();

    QTimer m_timer;
    QElapsedTimer m_sinceLastTick;
    std::chrono::milliseconds m_stuckAfter;
    qint64 m_longestMs = 0;
    int m_overOneSecond = 0;
    int m_stuck = 0;
    qint64 m_samples = 0;
};
