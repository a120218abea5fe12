/*
 * Declares a Qt plugin whose root object is a factory: a loader casts it to MqttConnectionModule,
 * then calls makeConnection.
 */
#pragma once

#include "bridge/MqttConnection.h"

#include <QObject>

// The module's entry: makes the window's connections to the broker through libmosquitto.
class MqttClientModule final : public QObject, public MqttConnectionModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ORVANE_MQTT_CONNECTION_MODULE_IID)
    Q_INTERFACES(MqttConnectionModule)

public:
    // The caller owns the returned connection; the module keeps no pointer to it.
    std::unique_ptr<MqttConnection> makeConnection(const BridgeSettings& settings,
                                                   const BridgeTopics& topics,
                                                   const QString& clientId, CommandQueue& queue,
                                                   MqttConnection::Listener& listener) override;
};
