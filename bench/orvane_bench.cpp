// orvane-bench: figures of the controller against the board simulator, each set against the
// floor it is measured by, as a ratio. The simulator paces the line at 9600 baud where the
// line's speed matters.
//
// 1. CPU during waits: CPU time / wall time while waiting on a silent board and while idle.
// 2. Exchange overhead: wall time of 1,000 "A"/"B" exchanges / their wire time (the busier
//    direction of the full-duplex line).
// 3. Settings upload: wall time of File, Open / its pauses plus wire time.
// 4. Drag cost: the program's own time per drag-over event (board wait excluded), median.
// 5. Start-up and footprint: process start to the setup dialog shown, median of 10; peak RSS;
//    the window's start beside a bare Widgets program's (`orvane-bench start` alone);
//    the peak RSS of orvane-cli downloading from the simulator (the headless program);
//    `orvane-bench headless` prints only this one.
// 6. Alarm history (HistoryFigures.h). `orvane-bench history` prints only these.
// 7. Memory while the pad is tapped (PadFigures.h). `orvane-bench pad [CYCLES]` prints only
//    these.
// 8. MQTT bridge (BridgeFigures.h). `orvane-bench bridge` prints only these.
// 9. Many heads on one machine (ManyHeadsFigures.h). `orvane-bench heads [N]` prints only these.

#include "BridgeFigures.h"
#include "ChildRun.h"
#include "CountingClock.h"
#include "FileMenu.h"
#include "HistoryFigures.h"
#include "LiveSession.h"
#include "ManyHeadsFigures.h"
#include "PadFigures.h"
#include "ScriptedDialogs.h"
#include "SessionBench.h"
#include "SimulatorProcess.h"
#include "link/Command.h"
#include "link/DeviceLink.h"
#include "mainwindow/DesktopProgram.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SetupDialog.h"
#include "map/GlyphLabel.h"
#include "map/MapWidget.h"
#include "platform/QtSerialPort.h"
#include "platform/SteadyClock.h"
#include "platform/Twips.h"
#include "settings/SettingsFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace std::chrono_literals;

namespace {

constexpr double kByteSeconds = 10.0 / 9600.0;

double cpuSeconds() {
    return double(std::clock()) / CLOCKS_PER_SEC;
}

double secondsOf(Clock::Duration d) {
    return std::chrono::duration<double>(d).count();
}

void line(const char* what, double value, const char* unit, double floor, const char* floorName,
          const char* target) {
    std::printf("%-46s %10.4f %-3s floor %9.4f %-3s (%s)  ratio %.4f  target %s\n", what, value,
                unit, floor, unit, floorName, floor > 0 ? value / floor : 0.0, target);
    std::fflush(stdout);
}

void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The program against a simulator, with its sleeps and its line traffic counted.
struct LiveProgram {
    SteadyClock steady;
    CountingClock clock{steady};
    LiveSession live{&clock};
    qint64 written = 0;
    qint64 read = 0;

    explicit LiveProgram(const QStringList& simulatorArguments) {
        steady.setEventPump(&live.pump); // the window's waits, as the program has them
        live.startSimulator(simulatorArguments);
        TrafficTap& traffic = live.session.link().traffic();
        QObject::connect(&traffic, &TrafficTap::sent,
                         [this](const QByteArray& b) { written += b.size(); });
        QObject::connect(&traffic, &TrafficTap::received,
                         [this](const QByteArray& b) { read += b.size(); });
    }
    SerialPort& port() { return live.session.link().port(); }
    DeviceLink& link() { return live.session.link(); }
    void openPort() {
        live.port.setDevice(live.link);
        live.port.open();
    }
    void resetCounts() {
        written = 0;
        read = 0;
        clock.slept = Clock::Duration(0);
    }
};

void cpuDuringWaits() {
    {
        LiveProgram p({});
        p.openPort();
        p.live.simulator.control(QStringLiteral("silent on"));
        const double cpu = cpuSeconds();
        const Clock::Instant start = p.clock.now();
        p.link().SendCommand("A10");
        line("1a cpu / wall, silent 5-s reply wait", cpuSeconds() - cpu, "s",
             secondsOf(p.clock.now() - start), "wall", "< 0.01");
    }
    {
        LiveProgram p({});
        p.live.simulator.control(QStringLiteral("silent on"));
        const double cpu = cpuSeconds();
        const Clock::Instant start = p.clock.now();
        p.live.done();
        line("1b cpu / wall, failed download", cpuSeconds() - cpu, "s",
             secondsOf(p.clock.now() - start), "wall", "< 0.01");
    }
    {
        LiveProgram p({});
        p.live.done();
        const double cpu = cpuSeconds();
        const Clock::Instant start = p.clock.now();
        spin(5000);
        line("1c cpu / wall, idle with the alarm poll", cpuSeconds() - cpu, "s",
             secondsOf(p.clock.now() - start), "wall", "< 0.01");
    }
}

void exchangeOverhead() {
    LiveProgram p({QStringLiteral("--baud"), QStringLiteral("9600")});
    p.openPort();
    DeviceLink& link = p.link();
    const Clock::Instant start = p.clock.now();
    for (int i = 0; i < 500; ++i) {
        link.SendCommand(Command::panTo(i % 256));
        link.SendCommand(Command::tiltTo(i % 256));
    }
    // SendCommand returns at a reply's first byte, and the next exchange begins at once: the
    // run ends when the last reply has come in whole.
    constexpr qint64 kReplyBytes = 4; // "O", then "K\r\n"
    while (p.read < 1000 * kReplyBytes && p.clock.now() - start < 60s) {
        p.port().waitForBytes(100ms, 1);
        p.port().readAll();
    }
    const double wall = secondsOf(p.clock.now() - start);
    // The line is full duplex and the next command goes out while the rest of a reply comes in:
    // the floor is the busier direction's wire time.
    line("2  1,000 A/B exchanges at 9600 baud", wall, "s",
         double(std::max(p.written, p.read)) * kByteSeconds, "wire", "<= 1.05");
}

void settingsUpload() {
    LiveProgram p({QStringLiteral("--baud"), QStringLiteral("9600")});
    p.live.done();
    SettingsFile::Values values{};
    const std::array<int, 6> head{1, 40, 7, 0x5a, 6, 50};
    std::copy(head.begin(), head.end(), values.begin());
    for (int n = 0; n < SettingsFile::kNodes; ++n) {
        values[6 + 2 * n] = 20 + 13 * n;
        values[7 + 2 * n] = 200 - 11 * n;
    }
    values[36] = 220;
    values[37] = 30;
    values[38] = 220;
    values[39] = 30;
    const QString path = p.live.workDir.filePath(QStringLiteral("full.ovs"));
    SettingsFile::save(path, values);
    p.resetCounts();
    const Clock::Instant start = p.clock.now();
    FileMenu::open(p.live.window(), p.live.dialogs, path);
    p.port().waitForBytes(20ms, 3);
    p.port().readAll();
    const double wall = secondsOf(p.clock.now() - start);
    const double floor = secondsOf(p.clock.slept) + double(p.written + p.read) * kByteSeconds;
    line("3  File, Open of a full settings file", wall, "s", floor, "pauses+wire", "<= 1.02");
}

void dragCost() {
    SessionBench bench;
    bench.done(1);
    MainWindow& w = *bench.session.mainWindow();
    w.show();
    QCoreApplication::processEvents();
    // The position marker picked up and moved over the map as the operator's pointer moves it:
    // each move is one drag-over event, from its delivery to the repaint.
    GlyphLabel* marker = WindowParts(w).fmeNodes().nodeMarker(15);
    const auto onMap = [marker](int xTwips, int yTwips) {
        return QPoint(Twips::toPixels(xTwips), Twips::toPixels(yTwips)) - marker->pos();
    };
    QTest::mousePress(marker, Qt::LeftButton, {}, marker->rect().center());
    bench.board.clearReceivedLines();
    std::vector<double> costs;
    for (int i = 0; i < 1000; ++i) {
        QElapsedTimer timer;
        timer.start();
        QTest::mouseMove(marker, onMap(700 + (i % 180) * 22, 700 + (i % 170) * 22));
        QCoreApplication::processEvents(); // the repaint of what moved
        costs.push_back(timer.nsecsElapsed() / 1e6);
    }
    QTest::mouseRelease(marker, Qt::LeftButton, {}, onMap(700, 700));
    // Every move goes to a new place, so each must have driven the head: a drag that was not
    // picked up would time the event's delivery alone.
    const QList<QByteArray> sent = bench.board.receivedLines();
    const auto exchanges = std::count_if(sent.cbegin(), sent.cend(), [](const QByteArray& command) {
        return command.startsWith('A');
    });
    if (exchanges < 900)
        std::printf("   the drag moved the head %lld times in 1,000 moves: figure 4 is void\n",
                    static_cast<long long>(exchanges));
    std::nth_element(costs.begin(), costs.begin() + costs.size() / 2, costs.end());
    line("4  own time per drag-over event (median)", costs[costs.size() / 2], "ms", 1.0, "1 ms",
         "< 1");
}

long peakResidentKiB(const QString& statusFile) {
    QFile status(statusFile);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : status.readAll().split('\n')) {
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

void startupAndFootprint() {
    const QString controller =
        QCoreApplication::applicationDirPath() + QStringLiteral("/orvane-controller");
    std::vector<double> times;
    for (int i = 0; i < 10; ++i) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        process.start(controller, {QStringLiteral("--check-start")});
        process.waitForFinished(10000);
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    line("5a process start to setup dialog (median)", times[times.size() / 2], "ms", 150, "150 ms",
         "< 150");
    line("5b peak resident memory of this session",
         peakResidentKiB(QStringLiteral("/proc/self/status")) / 1024.0, "MiB", 60, "60 MiB",
         "< 60");
}

// 5d/5e: the window's start to its setup dialog and exit, beside a bare Widgets program that
// shows a small dialog and exits; runs interleaved, medians. `orvane-bench start` prints only
// these.
void startBesideBareDialog() {
    const QString directory = QCoreApplication::applicationDirPath();
    const QString controller = directory + QStringLiteral("/orvane-controller");
    const QString bare = directory + QStringLiteral("/orvane-bench-bare-dialog");
    constexpr int kRuns = 21;
    std::vector<double> cpu[2];
    std::vector<double> peak[2];
    int failed = 0;
    for (int run = 0; run < kRuns; ++run) {
        for (int which = 0; which < 2; ++which) {
            const ChildRun child = which == 0
                                       ? runChild(controller, {QStringLiteral("--check-start")})
                                       : runChild(bare, {});
            failed += child.ok ? 0 : 1;
            cpu[which].push_back(child.cpuSeconds * 1000);
            peak[which].push_back(child.peakMiB);
        }
    }
    const auto median = [](std::vector<double> values) {
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    if (failed > 0)
        std::printf("   %d of the runs failed!\n", failed);
    line("5d start to setup dialog and exit: CPU (median)", median(cpu[0]), "ms", median(cpu[1]),
         "bare dialog", "<= 1.2x");
    line("5e the same: peak resident memory (median)", median(peak[0]), "MiB", median(peak[1]),
         "bare dialog", "<= 1.2x");
}

// The headless program's footprint: orvane-cli's own peak memory over a whole download.
void headlessFootprint() {
    SimulatorProcess simulator;
    QTemporaryDir dir;
    if (!simulator.start()) {
        std::printf("5c orvane-cli: the simulator did not start\n");
        return;
    }
    const ChildRun download =
        runChild(QStringLiteral(ORVANE_CLI),
                 {QStringLiteral("--port"), simulator.devicePath(), QStringLiteral("download"),
                  dir.filePath(QStringLiteral("bench.ovs"))});
    if (!download.ok)
        std::printf("   orvane-cli download failed!\n");
    line("5c peak resident memory of orvane-cli download", download.peakMiB, "MiB", 16, "16 MiB",
         "< 16");
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("orvane-bench: figure, value, floor, ratio (value / floor), target\n");
    if (app.arguments().value(1) == u"history") {
        historyFigures();
        return 0;
    }
    if (app.arguments().value(1) == u"pad") {
        padFigures(app.arguments().value(2, QStringLiteral("1000")).toInt());
        return 0;
    }
    if (app.arguments().value(1) == u"start") {
        startBesideBareDialog();
        return 0;
    }
    if (app.arguments().value(1) == u"headless") {
        headlessFootprint();
        return 0;
    }
    if (app.arguments().value(1) == u"bridge") {
        bridgeFigures();
        return 0;
    }
    if (app.arguments().value(1) == u"heads") {
        manyHeadsFigures(app.arguments().value(2, QStringLiteral("32")).toInt());
        return 0;
    }
    cpuDuringWaits();
    exchangeOverhead();
    settingsUpload();
    dragCost();
    startupAndFootprint();
    startBesideBareDialog();
    headlessFootprint();
    historyFigures();
    padFigures(1000);
    bridgeFigures();
    manyHeadsFigures(32);
    return 0;
}
