#pragma once

#include "FakeSerialPort.h"
#include "link/DeviceLink.h"
#include "platform/VirtualClock.h"
#include "sim/BoardModel.h"

// The device link on COM1 with the simulated board behind it, in virtual time.
struct LinkBench {
    BoardModel board;
    VirtualClock clock;
    FakeSerialPort port{board, clock};
    DeviceLink link{port, clock};

    LinkBench() {
        port.setDevice(QStringLiteral("/dev/ttyS0"));
        port.open();
    }

    // Virtual time spent by `action`.
    template <typename Action> Clock::Duration timed(Action&& action) {
        const Clock::Instant start = clock.now();
        action();
        return clock.now() - start;
    }
};
