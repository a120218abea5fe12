/*
 * A 100 ms timer and a stopwatch restarted at each tick together give the event loop's delay.
 */
#include "LoopLatencyProbe.h"

LoopLatencyProbe::LoopLatencyProbe(std::chrono::milliseconds stuckAfter, QObject* parent)
    : QObject(parent)
    , m_stuckAfter(stuckAfter) {
    m_timer.setInterval(kInterval);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &LoopLatencyProbe::onTick);
    m_sinceLastTick.start();
    m_timer.start();
}

void LoopLatencyProbe::onTick() {
    // A tick 1350 ms after the last one counts as 1250 ms late.
    const qint64 delayMs = m_sinceLastTick.restart() - kInterval.count();
    ++m_samples;
    m_longestMs = std::max(m_longestMs, delayMs);
    if (delayMs > 1000)
        ++m_overOneSecond;
    if (delayMs > m_stuckAfter.count())
        ++m_stuck;
}
