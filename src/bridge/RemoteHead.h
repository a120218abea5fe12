#pragma once

#include "AbstractRemoteHead.h"
#include "link/AlarmReport.h"
#include "session/HeadCommands.h"

#include <array>
#include <bitset>
#include <functional>
#include <optional>

class AlarmPoll;
class DeviceLink;
class OperatingState;

// The head as the session with the board runs it (the window's or the headless service's: the
// same state, alarm poll and operator rule), for the MQTT bridge.
//
// A command from the broker is refused while the board is disconnected (its port failed, or the
// disconnected state is shown); otherwise it goes to HeadCommands, which refuses it where the
// operator rule for commands from outside the window does. Only a command the board answered
// changes the session: a relay through the alarm poll (and so the window's toggle), a mode in the
// operating state and the configuration (which the window's mode list follows), a goto in the head
// position. A command the board did not answer shows the disconnected state, as the board is gone.
//
// It reports only what it knows: a relay once the board answered a relay command or a reported
// alarm switched it, the head position once the program sent the head somewhere; while the
// board is away and after it, both are unknown until set again.
class RemoteHead final : public AbstractRemoteHead {
    Q_OBJECT

public:
    // The alarm poll's news reach it through `poll`; its commands go out through `commands`.
    RemoteHead(DeviceLink& link, OperatingState& state, AlarmPoll& poll, HeadCommands& commands,
               QObject* parent = nullptr);

    // What a goto the board answered does to the session: the head is at stored node `node`.
    // The headless service takes the node's place from the board's record; the window from its
    // map, where it also puts the position marker. Without it the head position becomes
    // unknown.
    void setNodeReached(std::function<void(int node)> reached) {
        m_nodeReached = std::move(reached);
    }
    // Emits every state as it is now, for a bridge that was just connected to the signals.
    void announce();

    std::optional<QString> goToNode(int node) override;
    std::optional<QString> setRelay(int relay, bool on) override;
    std::optional<QString> setMode(int mode) override;
    bool isBoardAvailable() const override;
    std::optional<QString> busyWith() const override;

private:
    // Why a command may not go to the board now: the board is away.
    std::optional<QString> disconnected();
    // What the operator of the broker is told of a command that did not do its work.
    std::optional<QString> failure(const HeadCommands::RemoteOutcome& outcome);
    void updateAvailability();
    void setAlarm(int input, bool on);
    void noteRelay(int relay, std::optional<bool> on);
    std::optional<QPoint> knownPosition() const;

    DeviceLink& m_link;
    OperatingState& m_state;
    HeadCommands& m_commands;
    std::function<void(int)> m_nodeReached;
    std::array<bool, 4> m_alarms{};
    // The inputs the poll told and did not end yet (0 for an unusable number).
    std::bitset<AlarmReport::kInputs + 1> m_toldInputs;
    std::array<std::optional<bool>, 2> m_relays;
    bool m_available = false;
    // An alarm was published as its report arrived and the display that refuses gotos and
    // relays begins at the next poll: whoever saw the alarm is refused from now on, as then.
    bool m_displayAhead = false;
};
