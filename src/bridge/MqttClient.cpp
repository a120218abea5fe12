/*
 * Connects a head to an MQTT broker through libmosquitto, whose network loop runs on a thread of
 * its own. Starting prepares the client completely (will, login, TLS) before the first connection
 * attempt; later reconnections are the library's work. The static callbacks run on the library's
 * thread: they put commands into the shared queue and post state changes to this object's thread,
 * where the state is kept and the signals are emitted. Stopping announces "offline", ends the loop
 * thread and only then frees the client.
 */
#include "MqttClient.h"

#include <QFileInfo>
#include <mosquitto.h>
#include <mutex>

namespace {

// At least once: used for the will, the states and the command subscriptions.
constexpr int kQos = 1;

// The library's global setup must come before any other call to it and is not thread-safe, so
// several clients share one run of it.
void initialiseLibraryOnce() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// An encrypted client key would make OpenSSL ask on the terminal: a service cannot answer.
int noKeyPassword(char*, int, int, void*) {
    return 0;
}

QString reasonOf(int code) {
    return QString::fromUtf8(mosquitto_strerror(code));
}

QString unreadable(const char* what, const QString& path) {
    return QStringLiteral("the %1 %2 cannot be read").arg(QLatin1StringView(what), path);
}

} // namespace

MqttClient::MqttClient(const BridgeSettings& settings, const BridgeTopics& topics,
                       CommandQueue& queue, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_topics(topics)
    , m_queue(queue) {
    initialiseLibraryOnce();
    // Single shot, because each failed attempt starts the timer again with a longer delay.
    m_firstConnectRetry.setSingleShot(true);
    connect(&m_firstConnectRetry, &QTimer::timeout, this, &MqttClient::connectFirstTime);
}

MqttClient::~MqttClient() {
    stop(std::chrono::milliseconds(0));
}

// Returns an empty text when the client is running, also if it already was, and otherwise the
// reason it cannot run. A broker that is not reachable is not such a reason: the attempts go on in
// the background.
QString MqttClient::start() {
    if (m_running)
        return {};
    // Checked before the client exists, so this return has nothing to free. Paths left empty are
    // not in use and are passed over.
    for (const auto& [what, path] : {std::pair{"CA file", m_settings.caFile},
                                     std::pair{"certificate file", m_settings.certFile},
                                     std::pair{"key file", m_settings.keyFile}}) {
        if (!path.isEmpty() && !QFileInfo(path).isReadable())
            return unreadable(what, path);
    }
    // A persistent session under a name of its own: what was published to the commands while
    // the connection was briefly gone is kept by the broker and delivered afterwards.
    const QByteArray clientId = QStringLiteral("orvane-%1-%2")
                                    .arg(m_settings.prefix, m_settings.head)
                                    .replace(QLatin1Char('/'), QLatin1Char('-'))
                                    .toUtf8();
    // The false asks for a session that the broker keeps, which it finds again by the client id:
    // the id must therefore be the same at every start. The last argument comes back as `self` in
    // each callback.
    m_client = mosquitto_new(clientId.constData(), false, this);
    if (!m_client)
        return QStringLiteral("the MQTT client cannot be made");
    mosquitto_connect_callback_set(m_client, &MqttClient::onConnect);
    mosquitto_disconnect_callback_set(m_client, &MqttClient::onDisconnect);
    mosquitto_message_callback_set(m_client, &MqttClient::onMessage);
    mosquitto_publish_callback_set(m_client, &MqttClient::onPublish);
    mosquitto_log_callback_set(m_client, &MqttClient::onLog);
    // These delays grow exponentially and apply to reconnections by the loop thread; until that
    // thread runs, m_firstConnectRetry does the waiting.
    mosquitto_reconnect_delay_set(m_client, unsigned(kFirstRetry.count()),
                                  unsigned(kLastRetry.count()), true);
    // The will travels with the connect request, so it must be set before connecting. The broker
    // publishes it when the connection breaks without a proper disconnect; 7 is the length of
    // "offline".
    const QByteArray will = m_topics.availability().toUtf8();
    mosquitto_will_set(m_client, will.constData(), 7, "offline", kQos, true);
    if (!m_settings.username.isEmpty()) {
        mosquitto_username_pw_set(
            m_client, m_settings.username.toUtf8().constData(),
            m_settings.password.isEmpty() ? nullptr : m_settings.password.toUtf8().constData());
    }
    if (m_settings.usesTls()) {
        const QByteArray ca = m_settings.caFile.toLocal8Bit();
        const QByteArray cert = m_settings.certFile.toLocal8Bit();
        const QByteArray key = m_settings.keyFile.toLocal8Bit();
        // The broker's certificate is checked against the CA, and its name against the host.
        const int code = mosquitto_tls_set(
            m_client, ca.constData(), nullptr, cert.isEmpty() ? nullptr : cert.constData(),
            key.isEmpty() ? nullptr : key.constData(), &noKeyPassword);
        // The half-prepared client is freed and m_running is still false, so a later start begins
        // afresh.
        if (code != MOSQ_ERR_SUCCESS) {
            mosquitto_destroy(m_client);
            m_client = nullptr;
            return QStringLiteral("TLS cannot be set up: %1").arg(reasonOf(code));
        }
    }
    setState(State::Connecting,
             QStringLiteral("connecting to %1:%2").arg(m_settings.host).arg(m_settings.port));
    m_running = true;
    m_retryDelay = kFirstRetry;
    connectFirstTime();
    return {};
}

// Runs until one attempt is accepted, then hands over to the loop thread. Success here means only
// that connecting has begun; whether the broker accepts is told by onConnect.
void MqttClient::connectFirstTime() {
    const int code = mosquitto_connect_async(m_client, m_settings.host.toUtf8().constData(),
                                             m_settings.port, int(kKeepAlive.count()));
    if (code == MOSQ_ERR_SUCCESS) {
        mosquitto_loop_start(m_client);
        m_loopStarted = true;
        return;
    }
    // A broker that is not up yet is no failure: try again later.
    setState(State::Connecting, QStringLiteral("broker not reachable (%1), trying again in %2 s")
                                    .arg(reasonOf(code))
                                    .arg(m_retryDelay.count()));
    m_firstConnectRetry.start(m_retryDelay);
    // The delay doubles with each failure, from kFirstRetry to twice and four times that, and
    // stays at kLastRetry once it gets there.
    m_retryDelay = std::min(m_retryDelay * 2, std::chrono::seconds(kLastRetry));
}

// Blocks for at most `wait` until the broker has confirmed "offline". The message is needed
// because the broker drops the will on a clean disconnect; the destructor passes 0 and does not
// wait for the confirmation.
void MqttClient::stop(std::chrono::milliseconds wait) {
    if (!m_running)
        return;
    m_running = false;
    if (m_connected.load()) {
        int messageId = 0;
        // Locked before publishing: the confirmation may arrive on the loop thread before the
        // message id is stored, and onPublish then has to wait until wait_for releases the mutex.
        std::unique_lock lock(m_publishMutex);
        m_awaitedDone = false;
        const QByteArray topic = m_topics.availability().toUtf8();
        if (mosquitto_publish(m_client, &messageId, topic.constData(), 7, "offline", kQos, true) ==
            MOSQ_ERR_SUCCESS) {
            m_awaitedMessage = messageId;
            m_published.wait_for(lock, wait, [this] { return m_awaitedDone; });
        }
    }
    m_firstConnectRetry.stop();
    // The order matters: the disconnect lets the loop finish, loop_stop without force waits for
    // its thread to end, and only then can no callback use the client that is destroyed next.
    mosquitto_disconnect(m_client);
    if (m_loopStarted)
        mosquitto_loop_stop(m_client, false);
    m_loopStarted = false;
    mosquitto_destroy(m_client);
    m_client = nullptr;
    m_connected = false;
    setState(State::Stopped, QStringLiteral("disconnected"));
}

// True means that the library took the message, not that the broker has it.
bool MqttClient::publish(const QString& topic, const QByteArray& payload, bool retain) {
    // Until this thread has seen the connection, states are only kept: they go out, after
    // "online", with the republishing that every connection starts.
    if (!m_client || m_state != State::Connected || !m_connected.load())
        return false;
    const QByteArray name = topic.toUtf8();
    return mosquitto_publish(m_client, nullptr, name.constData(), int(payload.size()),
                             payload.constData(), kQos, retain) == MOSQ_ERR_SUCCESS;
}

void MqttClient::onConnect(mosquitto* client, void* self, int code) {
    auto* me = static_cast<MqttClient*>(self);
    if (code != 0) {
        me->reportState(State::Refused,
                        QStringLiteral("the broker refused the connection: %1")
                            .arg(QString::fromUtf8(mosquitto_connack_string(code))));
        return;
    }
    // Done at every connection, so the commands also arrive when the broker has lost the session.
    for (const QString& filter : me->m_topics.commandFilters())
        mosquitto_subscribe(client, nullptr, filter.toUtf8().constData(), kQos);
    me->m_connected = true;
    me->reportState(
        State::Connected,
        QStringLiteral("connected to %1:%2").arg(me->m_settings.host).arg(me->m_settings.port));
}

void MqttClient::onDisconnect(mosquitto*, void* self, int code) {
    auto* me = static_cast<MqttClient*>(self);
    // The exchange reads and clears the flag in one step, so a lost connection is reported once
    // and failed attempts after it are not.
    const bool wasConnected = me->m_connected.exchange(false);
    if (code == 0)
        return; // our own disconnect
    if (wasConnected)
        me->reportState(State::Connecting,
                        QStringLiteral("connection lost (%1), reconnecting").arg(reasonOf(code)));
}

void MqttClient::onMessage(mosquitto* client, void* self, const mosquitto_message* message) {
    auto* me = static_cast<MqttClient*>(self);
    // A retained command would be delivered again at each subscription and move the head without
    // anyone asking now.
    if (message->retain)
        return;
    // Copied, since the library frees the message after the callback.
    CommandQueue::Message command{
        QString::fromUtf8(message->topic),
        QByteArray(static_cast<const char*>(message->payload), message->payloadlen)};
    bool wasEmpty = false;
    if (me->m_queue.tryPush(command, &wasEmpty)) {
        // Only the first command into an empty queue wakes the other thread; those that follow are
        // found by the reader already at work.
        if (wasEmpty)
            QMetaObject::invokeMethod(me, &MqttClient::commandsWaiting, Qt::QueuedConnection);
        return;
    }
    // The command is dropped and refused straight from the loop thread, so the sender hears of it
    // even while the other thread is busy. The refusal quotes at most 32 bytes of the payload.
    ++me->m_overflows;
    const QByteArray topic = me->m_topics.refused().toUtf8();
    const QByteArray reason =
        QStringLiteral("%1 %2: too many commands waiting (%3), not carried out")
            .arg(me->m_topics.local(command.topic), QString::fromUtf8(command.payload.left(32)))
            .arg(me->m_queue.capacity())
            .toUtf8();
    mosquitto_publish(client, nullptr, topic.constData(), int(reason.size()), reason.constData(), 0,
                      false);
}

// Called for each confirmed message, so the id picks out the "offline" that stop() waits for.
void MqttClient::onPublish(mosquitto*, void* self, int messageId) {
    auto* me = static_cast<MqttClient*>(self);
    const std::lock_guard lock(me->m_publishMutex);
    if (messageId == me->m_awaitedMessage) {
        me->m_awaitedDone = true;
        me->m_published.notify_all();
    }
}

void MqttClient::onLog(mosquitto*, void* self, int level, const char* text) {
    // The library's error lines name the failing step (a certificate that does not verify, a
    // protocol mismatch); they never hold the credentials.
    if (level == MOSQ_LOG_ERR)
        static_cast<MqttClient*>(self)->reportState(State::Refused, QString::fromUtf8(text));
}

// The way from the loop thread to this object's thread: m_state and the signal are touched only
// there, in the order of the reports.
void MqttClient::reportState(State state, const QString& detail) {
    QMetaObject::invokeMethod(
        this, [this, state, detail] { setState(state, detail); }, Qt::QueuedConnection);
}

void MqttClient::setState(State state, const QString& detail) {
    // A refused attempt is repeated at every backoff step: the log says so once.
    if (state == m_state && state == State::Refused)
        return;
    m_state = state;
    emit stateChanged(state, detail);
}
