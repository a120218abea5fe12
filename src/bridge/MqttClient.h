#pragma once

#include "BridgeSettings.h"
#include "BridgeTopics.h"
#include "CommandQueue.h"

#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

struct mosquitto;
struct mosquitto_message;

// One connection to the MQTT broker through libmosquitto, whose own network thread does the
// talking, keeps the connection alive and reconnects after a loss with a delay that doubles
// from kFirstRetry up to kLastRetry. The last will is "offline" (retained) on the availability
// topic.
//
// Messages on the command topics go into `queue` from the network thread; a full queue refuses
// them there and then (published on the refused topic), so a flood never blocks the network
// thread nor grows memory. Retained command messages are ignored: the broker hands them out
// again at every subscription, and carrying one out once per reconnect would double its
// effect. Everything else, signals included, happens on the thread that made this object.
class MqttClient final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kFirstRetry{1};
    static constexpr std::chrono::seconds kLastRetry{30};
    static constexpr std::chrono::seconds kKeepAlive{30};

    enum class State {
        Stopped,    // not started, or stopped
        Connecting, // the first attempt, or waiting to try again after a loss
        Connected,  // the broker accepted us and the subscriptions are made
        Refused,    // the broker (or TLS) refused us; tried again after the backoff
    };
    Q_ENUM(State)

    MqttClient(const BridgeSettings& settings, const BridgeTopics& topics, CommandQueue& queue,
               QObject* parent = nullptr);
    ~MqttClient() override;
    MqttClient(const MqttClient&) = delete;
    MqttClient& operator=(const MqttClient&) = delete;

    // Starts connecting in the background. Returns an error text when the settings cannot be
    // used at all (a TLS file that cannot be read, for example); the password is never in it.
    QString start();
    // Publishes "offline" (retained) and waits up to `wait` for the broker to take it, then
    // disconnects and ends the network thread.
    void stop(std::chrono::milliseconds wait = std::chrono::seconds(2));

    // QoS 1. Returns false when not connected: the caller republishes its retained states on
    // the next connection.
    bool publish(const QString& topic, const QByteArray& payload, bool retain);

    State state() const { return m_state; }
    // Messages refused because the queue was full, since the start.
    quint64 overflowCount() const { return m_overflows.load(); }

signals:
    // `detail` says why (the broker's answer, the network error); never holds the password.
    void stateChanged(MqttClient::State state, const QString& detail);
    // The queue has gone from empty to holding a message.
    void commandsWaiting();

private:
    static void onConnect(mosquitto* client, void* self, int code);
    static void onDisconnect(mosquitto* client, void* self, int code);
    static void onMessage(mosquitto* client, void* self, const mosquitto_message* message);
    static void onPublish(mosquitto* client, void* self, int messageId);
    // Errors that end an attempt before the broker answers (TLS above all) come only here.
    static void onLog(mosquitto* client, void* self, int level, const char* text);

    // The first connection is made here, retried with the same backoff as the network thread
    // uses later: that thread starts only once a first attempt got under way.
    void connectFirstTime();
    // From the network thread: hands the change to this object's thread.
    void reportState(State state, const QString& detail);
    void setState(State state, const QString& detail);

    BridgeSettings m_settings;
    BridgeTopics m_topics;
    CommandQueue& m_queue;
    mosquitto* m_client = nullptr;
    bool m_running = false;
    bool m_loopStarted = false;
    QTimer m_firstConnectRetry;
    std::chrono::seconds m_retryDelay = kFirstRetry;
    State m_state = State::Stopped;
    std::atomic<bool> m_connected{false};
    std::atomic<quint64> m_overflows{0};

    std::mutex m_publishMutex;
    std::condition_variable m_published;
    int m_awaitedMessage = -1;
    bool m_awaitedDone = false;
};
