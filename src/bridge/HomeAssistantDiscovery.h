#pragma once

#include "BridgeSettings.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// Home Assistant's MQTT discovery messages for one head, so it appears there with every input,
// relay, the mode, a goto control, a "Go home" button, the position and whether the board
// answers, grouped as one device, with no configuration; and, while nodes have names, a select
// of those names beside the goto number, which sends the named node's number to the goto topic.
// Each names the entity id it suggests
// ("domain.slug") and the program that published it. Each is published retained on
// <discovery prefix>/<component>/<prefix>_<head>/<object>/config.
namespace HomeAssistantDiscovery {

struct Message {
    QString topic;
    QByteArray payload; // a JSON object
};

// Nothing when the settings name no discovery prefix. The presets' select is among them while a
// node that the goto takes (0..12) has a name.
QList<Message> messages(const BridgeSettings& settings);
// The presets' select on its own: its configuration, or an empty payload (which removes a
// retained one) while no node has a name; nothing when the settings name no discovery prefix.
std::optional<Message> presetMessage(const BridgeSettings& settings);

} // namespace HomeAssistantDiscovery
