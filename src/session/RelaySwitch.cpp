/*
 * Offers two orders of the same steps. switchRelay() stores the new state first and then sends, so
 * the session keeps the wish even if the board stays silent; sendRelay() sends first and stores
 * only after an answer.
 */
#include "RelaySwitch.h"

#include "OperatingState.h"
#include "link/Command.h"
#include "link/DeviceLink.h"

RelaySwitch::RelaySwitch(DeviceLink& link, OperatingState& state, QObject* parent)
    : QObject(parent)
    , m_link(link)
    , m_state(state) {}

bool RelaySwitch::send(int relay, bool on) {
    return m_link.sendAnswered(Command::relay(relay, on));
}

void RelaySwitch::switchRelay(int relay, bool on) {
    if (m_state.relay(relay) == on)
        return;
    m_state.setRelay(relay, on);
    if (!m_state.isAlarmClear())
        return;
    // The toggle is indicated either way; only relayKnown tells whether the board answered.
    const bool answered = send(relay, on);
    emit relayIndicated(relay, on);
    emit relayKnown(relay, answered ? std::optional<bool>(on) : std::nullopt);
}

bool RelaySwitch::sendRelay(int relay, bool on) {
    if (!m_state.isAlarmClear())
        return false;
    if (!send(relay, on)) {
        emit relayKnown(relay, std::nullopt);
        return false;
    }
    m_state.setRelay(relay, on);
    emit relayIndicated(relay, on);
    emit relayKnown(relay, on);
    return true;
}
