/*
 * Forwards the arguments unchanged to MqttClient::make, so the plugin object itself holds no
 * connection and no state.
 */
#include "MqttClientModule.h"

#include "MqttClient.h"

std::unique_ptr<MqttConnection>
MqttClientModule::makeConnection(const BridgeSettings& settings, const BridgeTopics& topics,
                                 const QString& clientId, CommandQueue& queue,
                                 MqttConnection::Listener& listener) {
    return MqttClient::make(settings, topics, clientId, queue, listener);
}
