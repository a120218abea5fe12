#pragma once

#include "BridgedHead.h"
#include "link/StateRecord.h"
#include "map/OperatorLock.h"

#include <QTimer>
#include <array>
#include <chrono>
#include <optional>

class DeviceLink;

// The head run without a window (orvane-cli bridge): the alarm poll reads the port every
// 500 ms as the window's does; an alarm is shown from the poll that reads its report until the
// first poll without one. Commands follow the operator's rule (OperatorLock): no goto while an
// alarm is shown or the board runs the head itself, no relay switched while an alarm display
// owns the relays.
class HeadlessHead final : public BridgedHead {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kPollInterval{500};

    explicit HeadlessHead(DeviceLink& link, QObject* parent = nullptr);

    // Reads the board's state record (mode, stored nodes) without changing anything on the
    // board, publishes the mode and starts the poll. Returns whether a record came.
    bool start();

    std::optional<QString> goToNode(int node) override;
    std::optional<QString> setRelay(int relay, bool on) override;
    std::optional<QString> setMode(int mode) override;

    // One alarm poll (the timer's tick).
    void poll();

private:
    // Why the operator's rule forbids `action` now; nothing when it allows it.
    std::optional<QString> lockReason(OperatorLock::Action action) const;
    // Sends `command`; a reason when the board left it unanswered.
    std::optional<QString> send(const QByteArray& command);
    void setAlarm(int input, bool on);

    DeviceLink& m_link;
    OperatorLock m_lock;
    QTimer m_pollTimer;
    int m_mode = -1;
    bool m_alarmShown = false;
    std::array<bool, 4> m_alarms{};
    std::optional<StateRecord> m_record;
};
