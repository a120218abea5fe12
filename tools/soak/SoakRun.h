#pragma once

#include "LiveSession.h"
#include "LoopLatencyProbe.h"
#include "ProcessSampler.h"

#include <QElapsedTimer>
#include <QMap>
#include <QTimer>
#include <chrono>
#include <random>

// A soak: the whole program with the real serial port against orvane-board-sim, driven by
// random operator actions (real mouse and key events) with the event loop running, so the
// timers tick for real. Memory and CPU are sampled every second; the event loop's delay shows
// whether the window ever got stuck. `finished` comes after `duration`.
class SoakRun final : public QObject {
    Q_OBJECT

public:
    SoakRun(std::chrono::seconds duration, unsigned seed, QObject* parent = nullptr);

    // Starts the simulator and presses Done; false when the board could not be reached.
    bool start();
    // The figures table, as printed at the end.
    QString figures() const;
    // Whether the window never got stuck and every save was whole.
    bool passed() const { return m_probe.stuckCount() == 0 && m_wholeSaves == m_saves; }

signals:
    void finished();

private:
    void act();
    void sample();
    void finish();
    int draw(int below);
    void dragNode();
    void holdPad();
    void clickRelay();
    void chooseMode();
    void togglePir();
    void save();
    void open();
    void answerNodes();
    void redoSetup();
    void dragLimit();

    std::chrono::seconds m_duration;
    unsigned m_seed;
    std::minstd_rand m_random;
    LiveSession m_live;
    ProcessSampler m_sampler;
    LoopLatencyProbe m_probe{std::chrono::seconds(30)};
    QTimer m_actionTimer;
    QTimer m_sampleTimer;
    QElapsedTimer m_elapsed;
    QMap<QString, int> m_actions;
    qint64 m_rssStartKb = 0;
    qint64 m_rssHalfKb = 0;
    qint64 m_rssEndKb = 0;
    qint64 m_rssMaxKb = 0;
    double m_cpuShare = 0;
    int m_saves = 0;
    int m_wholeSaves = 0;
    bool m_ended = false;
};
