#pragma once

#include "BridgeSettings.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Home Assistant's MQTT discovery messages for one head, so it appears there with every input,
// relay, the mode, a goto control, a "Go home" button, the position and whether the board
// answers, grouped as one device, with no configuration. Each names the entity id it suggests
// ("domain.slug") and the program that published it. Each is published retained on
// <discovery prefix>/<component>/<prefix>_<head>/<object>/config.
namespace HomeAssistantDiscovery {

struct Message {
    QString topic;
    QByteArray payload; // a JSON object
};

// Nothing when the settings name no discovery prefix.
QList<Message> messages(const BridgeSettings& settings);

} // namespace HomeAssistantDiscovery
