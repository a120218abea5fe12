#pragma once

#include "bridge/BridgedHead.h"
#include "map/OperatorLock.h"

#include <QTimer>
#include <array>

class DeviceLink;
class MainWindow;

// The head as the main window runs it, for the MQTT bridge. A command from the broker goes the
// way the operator's hand would: the relay toggles and the mode list are set (their own
// handling sends the commands), a goto is sent as a click on a node marker sends it, and each
// is refused when the operator's lock would refuse the hand. States come from the alarm
// display, the relay toggles, the mode list and the head position.
class WindowBridgedHead final : public BridgedHead {
    Q_OBJECT

public:
    // How often the head position is looked at; the bridge rate-limits what it publishes.
    static constexpr std::chrono::milliseconds kPositionWatch{100};

    WindowBridgedHead(MainWindow& window, DeviceLink& link, QObject* parent = nullptr);

    // Emits every state as it is now, for a bridge that was just connected to the signals.
    void announce();

    std::optional<QString> goToNode(int node) override;
    std::optional<QString> setRelay(int relay, bool on) override;
    std::optional<QString> setMode(int mode) override;

private:
    std::optional<QString> lockReason(OperatorLock::Action action) const;
    void setAlarm(int input, bool on);
    void watchPosition();

    MainWindow& m_window;
    DeviceLink& m_link;
    std::array<bool, 4> m_alarms{};
    QTimer m_positionWatch;
    int m_pan = -1;
    int m_tilt = -1;
};
