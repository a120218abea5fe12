#include "PanelDriver.h"

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <unistd.h>

namespace {

// The longest the driver sleeps when nothing is due, so that a newly raised PIR input is
// reported without waiting for another event.
constexpr int kIdleMs = 20;

} // namespace

PanelDriver::PanelDriver(SimulatorLoop& loop, int controllerFd, bool readControlFromStdin,
                         QObject* parent)
    : QObject(parent)
    , m_loop(loop)
    , m_due(new QTimer(this)) {
    auto* controller = new QSocketNotifier(controllerFd, QSocketNotifier::Read, this);
    connect(controller, &QSocketNotifier::activated, this, &PanelDriver::service);
    if (readControlFromStdin) {
        auto* control = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(control, &QSocketNotifier::activated, this, [this, control] {
            const BoardControl::Action action = m_loop.readControl();
            if (action != BoardControl::Action::None)
                emit ended(action);
            // At the end of the input the board runs on without a control channel.
            if (!m_loop.controlOpen())
                control->setEnabled(false);
        });
    }
    m_due->setSingleShot(true);
    m_due->setTimerType(Qt::PreciseTimer);
    connect(m_due, &QTimer::timeout, this, &PanelDriver::service);
    m_due->start(0);
}

void PanelDriver::service() {
    m_loop.step();
    if (m_loop.hangUpDue()) {
        emit ended(BoardControl::Action::HangUp);
        return;
    }
    int waitMs = kIdleMs;
    if (const auto next = m_loop.nextDue()) {
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*next - m_loop.now()).count();
        waitMs = static_cast<int>(std::clamp<long long>(ms, 0, kIdleMs));
    }
    m_due->start(waitMs);
}
