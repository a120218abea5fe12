#pragma once

#include "BrokerPortProbe.h"
#include "bridge/BridgeSettings.h"
#include "bridge/BridgeTopics.h"
#include "bridge/CommandQueue.h"
#include "bridge/HeadClaim.h"
#include "bridge/MqttConnection.h"

#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

struct mosquitto;
struct mosquitto_message;

// One connection to the MQTT broker through libmosquitto, whose own network thread does the
// talking and keeps the connection alive. Every attempt to connect is started here: after a
// failure or a loss the next one follows a delay that doubles from kFirstRetry up to
// kLastRetry, and a broker that accepts the connection but never answers it is given up after
// kHandshakeTimeout, with the reason. The last will is "offline" (retained) on the
// availability topic.
//
// The session is clean: a command is for now, so nothing the broker kept for this client while
// it was away is carried out. Once accepted, the client settles with the other bridges on the
// broker whether it may hold the head (see HeadClaim); only then does it take commands and
// report Connected. When another live bridge holds the head it leaves the broker without a
// word on the head's topics and reports HeldByOther, for good.
//
// Messages on the command topics go into `queue` from the network thread; a full queue, or a
// payload longer than any command, is refused there and then (published on the refused
// topic), so a flood never blocks the network thread nor grows memory. Retained command
// messages are ignored: the broker hands them out again at every subscription, and carrying
// one out once per reconnect would double its effect. Everything else, signals included,
// happens on the thread that made this object.
class MqttClient final : public QObject, public MqttConnection {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kFirstRetry{1};
    static constexpr std::chrono::seconds kLastRetry{30};
    static constexpr std::chrono::seconds kKeepAlive{30};
    // From the start of an attempt to the broker's acceptance (or refusal).
    static constexpr std::chrono::seconds kHandshakeTimeout{10};
    // The bridge that holds the head answers a question within this, or counts as gone.
    static constexpr std::chrono::seconds kOwnerAnswerWait{3};

    // `clientId` names this client at the broker (see BridgeClientId).
    MqttClient(const BridgeSettings& settings, const BridgeTopics& topics, const QString& clientId,
               CommandQueue& queue, QObject* parent = nullptr);
    ~MqttClient() override;
    MqttClient(const MqttClient&) = delete;
    MqttClient& operator=(const MqttClient&) = delete;

    QString start() override;
    // Also ends the network thread.
    void stop(std::chrono::milliseconds wait = std::chrono::seconds(2)) override;
    bool publish(const QString& topic, const QByteArray& payload, bool retain) override;

    State state() const override { return m_state; }
    const QString& clientId() const override { return m_clientId; }
    quint64 overflowCount() const override { return m_overflows.load(); }
    quint64 oversizeCount() const override { return m_oversized.load(); }

    // The maker of connections through libmosquitto: each one tells `listener` what its
    // signals say.
    static std::unique_ptr<MqttConnection> make(const BridgeSettings& settings,
                                                const BridgeTopics& topics, const QString& clientId,
                                                CommandQueue& queue,
                                                MqttConnection::Listener& listener);

signals:
    // As MqttConnection::Listener has them.
    void stateChanged(MqttConnection::State state, const QString& detail);
    void commandsWaiting();

private:
    static void onConnect(mosquitto* client, void* self, int code);
    static void onDisconnect(mosquitto* client, void* self, int code);
    static void onSubscribe(mosquitto* client, void* self, int messageId, int count,
                            const int* grantedQos);
    static void onMessage(mosquitto* client, void* self, const mosquitto_message* message);
    static void onPublish(mosquitto* client, void* self, int messageId);
    // Errors that end an attempt before the broker answers (TLS above all) come only here.
    static void onLog(mosquitto* client, void* self, int level, const char* text);

    // From the network thread: runs `action` on this object's thread unless the attempt it
    // belongs to has ended meanwhile.
    template <typename Action> void post(Action action);
    void onOwnerMessage(const mosquitto_message& message);
    // While the head is ours, its availability is what we said last. A bridge that gave way
    // has been seen to leave its last will ("offline") on it although it said goodbye (most
    // likely: it closed with messages still unread, the kernel reset the connection, and the
    // broker dropped the DISCONNECT before it), and a bridge killed while it asked who holds the
    // head leaves the same. Either is put right by publishing ours again.
    void onAvailabilityMessage(const mosquitto_message& message);
    void onCommandMessage(const mosquitto_message& message);
    void refuseOnNetworkThread(const QString& reason);

    // Every attempt starts here and is watched for kHandshakeTimeout. With TLS, the broker's
    // port is probed first (see BrokerPortProbe), so a closed one is told as in plain MQTT.
    void beginAttempt();
    void onPortProbed(const QString& error);
    void connectToBroker();
    // Nothing takes connections there (or the library could not start the attempt).
    void onNotReachable(const QString& reason);
    void scheduleRetry();
    // Ends the current attempt: disconnects and joins the network thread; events it posted
    // are dropped.
    void endAttempt();
    void onAccepted();
    void onAttemptEnded(const QString& reason);
    void onRefused(const QString& reason);
    void onHandshakeTimedOut();
    void onClaimStep(HeadClaim::Step step);
    void publishOwner();
    void setState(State state, const QString& detail);
    QString address() const;

    BridgeSettings m_settings;
    BridgeTopics m_topics;
    QString m_clientId;
    const QByteArray m_ownerTopic;
    const QByteArray m_ownerQueryTopic;
    const QByteArray m_availabilityTopic;
    // What this client last published on the availability topic (this object's thread).
    QByteArray m_availability;
    CommandQueue& m_queue;
    mosquitto* m_client = nullptr;
    bool m_loopStarted = false;
    QTimer m_retryTimer;
    QTimer m_handshakeTimer;
    QTimer m_answerTimer;
    BrokerPortProbe m_portProbe;
    std::chrono::seconds m_retryDelay = kFirstRetry;
    State m_state = State::Stopped;
    QString m_detail;
    // The broker accepted this attempt's connection.
    bool m_accepted = false;
    HeadClaim m_claim;
    // Counts the attempts that have ended; network-thread events carry the count they began
    // under.
    std::atomic<int> m_endedAttempts{0};
    std::atomic<bool> m_connected{false};
    // Read by the network thread, which answers questions about the owner while it is true.
    std::atomic<bool> m_holdsHead{false};
    // The command subscription's message id, so its answer is known (taken by both threads).
    std::mutex m_subscriptionMutex;
    int m_commandSubscription = -1;
    std::atomic<quint64> m_overflows{0};
    std::atomic<quint64> m_oversized{0};

    std::mutex m_publishMutex;
    std::condition_variable m_published;
    int m_awaitedMessage = -1;
    bool m_awaitedDone = false;
};
