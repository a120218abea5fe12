#pragma once

#include "BridgedHead.h"
#include "session/OperatorLock.h"

#include <QPoint>
#include <array>
#include <functional>
#include <optional>

class AlarmPoll;
class DeviceLink;
class SessionState;

// The head as the session with the board runs it (the window's or the headless service's: the
// same state, alarm poll and operator rule), for the MQTT bridge. A command from the broker is
// refused whenever the operator's lock would refuse the hand; otherwise it goes the way the
// hand's would: a relay through the alarm poll's switch (which sends nothing while a display
// owns the relays), a goto as a click on a node marker sends it, a mode through the mode
// selector. States come from the alarm poll and the session state.
class SessionHead final : public BridgedHead {
    Q_OBJECT

public:
    static constexpr int kStoredNodes = 13;
    // Where each stored node is, in map units, when known (from the board's state record).
    using StoredNodes = std::array<QPoint, kStoredNodes>;

    SessionHead(DeviceLink& link, SessionState& state, const OperatorLock& lock, AlarmPoll& poll,
                QObject* parent = nullptr);

    // How a mode is chosen. By default "M" is sent and the state told; the window sets its
    // mode list instead, whose own handling does both.
    void setModeSelector(std::function<void(int mode)> select) { m_selectMode = std::move(select); }
    // Lets a goto move the session's head position to the node.
    void setStoredNodes(const StoredNodes& nodes) { m_nodes = nodes; }
    enum class Position { Known, Unknown };
    // Emits every state as it is now, for a bridge that was just connected to the signals; the
    // head position only when it is known (a headless service learns it at the first goto).
    void announce(Position position);

    std::optional<QString> goToNode(int node) override;
    std::optional<QString> setRelay(int relay, bool on) override;
    std::optional<QString> setMode(int mode) override;

private:
    std::optional<QString> lockReason(OperatorLock::Action action) const;
    // Why the exchanges since `unansweredBefore` failed; nothing when the board answered.
    std::optional<QString> answered(quint64 unansweredBefore) const;
    void setAlarm(int input, bool on);
    void announcePosition(QPoint position);

    DeviceLink& m_link;
    SessionState& m_state;
    const OperatorLock& m_lock;
    AlarmPoll& m_poll;
    std::function<void(int)> m_selectMode;
    std::optional<StoredNodes> m_nodes;
    std::array<bool, 4> m_alarms{};
};
