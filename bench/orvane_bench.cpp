// orvane-bench: figures of the controller against the board simulator on a pseudo-terminal,
// each with the floor it is measured against.
//
// 1. CPU during waits: the controller's CPU time / wall time while SendCommand waits out the
//    reply wait on a silent board. The original busy wait scores 1.0.

#include "SimulatorProcess.h"
#include "link/DeviceLink.h"
#include "platform/QtSerialPort.h"
#include "platform/SteadyClock.h"

#include <QCoreApplication>
#include <cstdio>
#include <ctime>

namespace {

double secondsOf(Clock::Duration duration) {
    return std::chrono::duration<double>(duration).count();
}

void cpuDuringReplyWait(SimulatorProcess& simulator) {
    QtSerialPort port;
    SteadyClock clock;
    DeviceLink link(port, clock);
    qputenv("ORVANE_COM1", simulator.devicePath().toLocal8Bit());
    port.setPortNumber(1);
    if (port.open() != PortOpenResult::Opened) {
        std::printf("cpu during a silent reply wait: cannot open %s\n",
                    qPrintable(simulator.devicePath()));
        return;
    }
    simulator.control(QStringLiteral("silent on"));

    const std::clock_t cpuStart = std::clock();
    const Clock::Instant wallStart = clock.now();
    link.SendCommand("A10");
    const double wall = secondsOf(clock.now() - wallStart);
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    std::printf("cpu during a silent reply wait: %.3f s cpu / %.3f s wall = %.4f (target < 0.01, "
                "busy wait 1.0)\n",
                cpu, wall, cpu / wall);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    SimulatorProcess simulator;
    if (!simulator.start()) {
        std::fprintf(stderr, "orvane-bench: the board simulator did not start\n");
        return 1;
    }
    cpuDuringReplyWait(simulator);
    return 0;
}
