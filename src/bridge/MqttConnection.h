#pragma once

#include <QByteArray>
#include <QString>
#include <QtPlugin>
#include <chrono>
#include <functional>
#include <memory>

class BridgeTopics;
class CommandQueue;
struct BridgeSettings;

// The bridge's one connection to the MQTT broker, as the bridge sees it. It is made through
// libmosquitto (and the TLS libraries below it) in the mqttclient folder: the headless program
// links it, the window loads it as the module "orvane-mqtt-client" when the operator first turns
// the bridge on (see ProgramModule), so starting the window does not load those libraries.
class MqttConnection {
public:
    enum class State {
        Stopped,     // not started, or stopped
        Connecting,  // an attempt, a wait before the next one, or settling who holds the head
        Connected,   // the broker accepted us, the head is ours and commands are subscribed
        Refused,     // the broker (or TLS) refused us; tried again after the backoff
        HeldByOther, // another live bridge holds the head: this one left the broker for good
    };

    // What the connection tells its owner, on the thread that made it.
    class Listener {
    public:
        // `detail` says why (the broker's answer, the network error); never holds the password.
        // Connected is told again when a rival that claimed the head at the same moment gave
        // way: every state is to be published again.
        virtual void connectionStateChanged(State state, const QString& detail) = 0;
        // The command queue has gone from empty to holding a message.
        virtual void commandsWaiting() = 0;

    protected:
        ~Listener() = default;
    };

    virtual ~MqttConnection() = default;

    // Starts connecting in the background. Returns an error text when the settings cannot be
    // used at all (a TLS file that cannot be read, for example); the password is never in it.
    virtual QString start() = 0;
    // While the head is ours: clears the owner topic, publishes "offline" (both retained) and
    // waits up to `wait` for the broker to take them. Then disconnects.
    virtual void stop(std::chrono::milliseconds wait) = 0;
    // QoS 1. Returns false when not connected: the caller republishes its retained states on
    // the next connection.
    virtual bool publish(const QString& topic, const QByteArray& payload, bool retain) = 0;

    virtual State state() const = 0;
    virtual const QString& clientId() const = 0;
    // Messages refused because the queue was full, since the start.
    virtual quint64 overflowCount() const = 0;
    // Messages refused because they were longer than any command, since the start.
    virtual quint64 oversizeCount() const = 0;
};

// Makes a connection named `clientId` at the broker, whose command messages go into `queue`
// and whose news goes to `listener`; both outlive it.
using MqttConnectionMaker = std::function<std::unique_ptr<MqttConnection>(
    const BridgeSettings& settings, const BridgeTopics& topics, const QString& clientId,
    CommandQueue& queue, MqttConnection::Listener& listener)>;

// What the module "orvane-mqtt-client" offers.
class MqttConnectionModule {
public:
    virtual ~MqttConnectionModule() = default;
    virtual std::unique_ptr<MqttConnection> makeConnection(const BridgeSettings& settings,
                                                           const BridgeTopics& topics,
                                                           const QString& clientId,
                                                           CommandQueue& queue,
                                                           MqttConnection::Listener& listener) = 0;
};

#define ORVANE_MQTT_CONNECTION_MODULE_IID "org.orvane.controller.MqttConnectionModule/1"
Q_DECLARE_INTERFACE(MqttConnectionModule, ORVANE_MQTT_CONNECTION_MODULE_IID)
