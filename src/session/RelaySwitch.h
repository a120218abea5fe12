#pragma once

#include <QObject>
#include <optional>

class DeviceLink;
class OperatingState;

// The board's two relays as the session switches them, and the one place their commands ("C",
// "D") are sent from: for the operator's toggle and a command from outside the window (through
// HeadCommands, under the operator rule) and for the alarm display (through the alarm poll).
// The relays' states live in the session state.
class RelaySwitch final : public QObject {
    Q_OBJECT

public:
    RelaySwitch(DeviceLink& link, OperatingState& state, QObject* parent = nullptr);

    // Relay 1 or 2 switched, by the operator or by an alarm display: the session's relay takes
    // `on`, and the command goes to the board only on a change and while no display owns the
    // relays (alarm clear).
    void switchRelay(int relay, bool on);
    // Relay 1 or 2 switched from outside the window, only while alarm clear: the command is sent
    // whatever the session's relay says (nothing reads the board's relays back, so that may be
    // stale), and only a command the board answered changes the session's relay. Returns
    // whether it did.
    bool sendRelay(int relay, bool on);

signals:
    // Relay `relay` was switched by a command: its toggle's colour shows `on`.
    void relayIndicated(int relay, bool on);
    // What is known of relay `relay` on the board after a command: `on` when the board answered,
    // nothing when it did not.
    void relayKnown(int relay, std::optional<bool> on);

private:
    bool send(int relay, bool on);

    DeviceLink& m_link;
    OperatingState& m_state;
};
