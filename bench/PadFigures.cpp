#include "PadFigures.h"

#include "LiveSession.h"
#include "mainwindow/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QtTest>
#include <array>
#include <cstdio>
#include <malloc.h>

namespace {

// A tap: two or three repeat ticks (10 ms apart) while held, then a short gap; the alarm poll
// (every 500 ms) falls on every tenth cycle or so, at random points of a tap.
constexpr int kHoldMs = 25;
constexpr int kGapMs = 15;

void runEventLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct MemorySample {
    double heapKiB = 0;     // allocated by malloc and not freed
    double arenaKiB = 0;    // what malloc holds from the system
    double residentKiB = 0; // VmRSS
};

MemorySample sampleMemory() {
    malloc_trim(0); // what malloc could hand back does not count as growth
    const struct mallinfo2 info = mallinfo2();
    MemorySample sample{double(info.uordblks + info.hblkhd) / 1024.0,
                        double(info.arena + info.hblkhd) / 1024.0, 0};
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& l : status.readAll().split('\n')) {
            if (l.startsWith("VmRSS:"))
                sample.residentKiB = l.mid(6).trimmed().split(' ').value(0).toDouble();
        }
    }
    return sample;
}

void print(const char* what, double early, double late) {
    std::printf("%-46s %10.1f KiB after a tenth, %10.1f KiB after all  ratio %.4f  target "
                "<= 1.02\n",
                what, early, late, early > 0 ? late / early : 0.0);
    std::fflush(stdout);
}

} // namespace

void padFigures(int cycles) {
    LiveSession live;
    if (!live.startSimulator()) {
        std::printf("7  the simulator did not start\n");
        return;
    }
    live.done();
    MainWindow& window = live.window();
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    std::array<QAbstractButton*, 4> arrows{};
    for (int i = 0; i < 4; ++i)
        arrows[i] = window.findChild<QAbstractButton*>(QStringLiteral("cmdDirection(%1)").arg(i));

    MemorySample early;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        // Up, right, down, left in turn: the head stays near where it began.
        QAbstractButton* arrow = arrows[cycle % 4];
        QTest::mousePress(arrow, Qt::LeftButton);
        runEventLoop(kHoldMs);
        QTest::mouseRelease(arrow, Qt::LeftButton);
        runEventLoop(kGapMs);
        if (cycle == cycles / 10)
            early = sampleMemory();
    }
    const MemorySample late = sampleMemory();
    std::printf("7  %d pad press/release cycles (%d ms held, %d ms apart)\n", cycles, kHoldMs,
                kGapMs);
    print("7a heap in use", early.heapKiB, late.heapKiB);
    print("7b heap held from the system", early.arenaKiB, late.arenaKiB);
    print("7c resident memory", early.residentKiB, late.residentKiB);
}
