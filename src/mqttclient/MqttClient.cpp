/*
 * Runs one broker connection across two threads: libmosquitto's network thread enters through the
 * static callbacks, and the object's own thread owns the timers, the claim and the state. An
 * attempt goes from beginAttempt() through the optional probe to connectToBroker(), then
 * onConnect() asks who holds the head, m_claim decides, and the granted command subscription makes
 * the state Connected. Callbacks hand their results over with post(), which ties them to the
 * current attempt. A failed attempt is cleaned up by endAttempt() and followed by scheduleRetry(),
 * except after giving way to another bridge. Commands bypass this path and go straight into the
 * queue.
 */
#include "MqttClient.h"

#include "bridge/PrintableText.h"
#include "bridge/RemoteCommand.h"

#include <QFileInfo>
#include <algorithm>
#include <mosquitto.h>
#include <mutex>

namespace {

// At least once: the broker acknowledges each such message, which is what stop() waits for through
// onPublish().
constexpr int kQos = 1;
// MQTT carries the user name and the password with a 16-bit length.
constexpr qsizetype kLongestCredential = 65535;
// A client id is far shorter; a longer message on the owner topics is nobody's claim.
constexpr int kLongestOwnerPayload = 256;

void initialiseLibraryOnce() {
    // Several clients may be made in one process, but the library's global set-up must run once,
    // before the first mosquitto_new().
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// An encrypted client key would make OpenSSL ask on the terminal: a service cannot answer.
int noKeyPassword(char*, int, int, void*) {
    // A length of zero gives OpenSSL no passphrase, so loading an encrypted key fails with an
    // error instead of blocking on a prompt.
    return 0;
}

QString reasonOf(int code) {
    return QString::fromUtf8(mosquitto_strerror(code));
}

QString unreadable(const char* what, const QString& path) {
    return QStringLiteral("the %1 %2 cannot be read").arg(QLatin1StringView(what), path);
}

} // namespace

// The owner and availability topics are kept as const UTF-8 bytes so that the network thread can
// compare and publish them without a lock or a conversion per message.
MqttClient::MqttClient(const BridgeSettings& settings, const BridgeTopics& topics,
                       const QString& clientId, CommandQueue& queue, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_topics(topics)
    , m_clientId(clientId)
    , m_ownerTopic(topics.owner().toUtf8())
    , m_ownerQueryTopic(topics.ownerQuery().toUtf8())
    , m_availabilityTopic(topics.availability().toUtf8())
    , m_queue(queue)
    , m_claim(clientId.toUtf8()) {
    initialiseLibraryOnce();
    // Each timer stands for one wait of one attempt; a repeating one would fire again into a later
    // attempt.
    for (QTimer* timer : {&m_retryTimer, &m_handshakeTimer, &m_answerTimer})
        timer->setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &MqttClient::beginAttempt);
    connect(&m_handshakeTimer, &QTimer::timeout, this, &MqttClient::onHandshakeTimedOut);
    connect(&m_portProbe, &BrokerPortProbe::finished, this, &MqttClient::onPortProbed);
    connect(&m_answerTimer, &QTimer::timeout, this,
            [this] { onClaimStep(m_claim.onAnswerTimedOut()); });
}

MqttClient::~MqttClient() {
    // A zero wait still hands the farewell messages to the library but does not hold up
    // destruction for their acknowledgement.
    stop(std::chrono::milliseconds(0));
}

QString MqttClient::address() const {
    return QStringLiteral("%1:%2").arg(m_settings.host).arg(m_settings.port);
}

// Returns an empty string when the client is running, also when it already was, and otherwise the
// reason the settings cannot be used. A broker that cannot be reached is no error here: it shows
// in the state and is tried again.
QString MqttClient::start() {
    if (m_client)
        return {};
    for (const auto& [what, path] : {std::pair{"CA file", m_settings.caFile},
                                     std::pair{"certificate file", m_settings.certFile},
                                     std::pair{"key file", m_settings.keyFile}}) {
        if (!path.isEmpty() && !QFileInfo(path).isReadable())
            return unreadable(what, path);
    }
    // A clean session: what was published while this client was away is not for now.
    m_client = mosquitto_new(m_clientId.toUtf8().constData(), true, this);
    if (!m_client)
        return QStringLiteral("the MQTT client cannot be made");
    // These run on the network thread once the loop is started. The `this` given to
    // mosquitto_new() comes back as their `self` argument.
    mosquitto_connect_callback_set(m_client, &MqttClient::onConnect);
    mosquitto_disconnect_callback_set(m_client, &MqttClient::onDisconnect);
    mosquitto_subscribe_callback_set(m_client, &MqttClient::onSubscribe);
    mosquitto_message_callback_set(m_client, &MqttClient::onMessage);
    mosquitto_publish_callback_set(m_client, &MqttClient::onPublish);
    mosquitto_log_callback_set(m_client, &MqttClient::onLog);
    const QByteArray will = m_topics.availability().toUtf8();
    // The will travels in the connect request, so it has to be set before the first attempt. 7 is
    // the length of "offline".
    mosquitto_will_set(m_client, will.constData(), 7, "offline", kQos, true);
    // Resetting m_client to null lets a later start() try again and keeps stop() from touching the
    // destroyed client.
    const auto giveUp = [this](const QString& error) {
        mosquitto_destroy(m_client);
        m_client = nullptr;
        return error;
    };
    if (!m_settings.username.isEmpty()) {
        const QByteArray password = m_settings.password.toUtf8();
        // The library would send a longer one cut to its 16-bit length: a broken handshake.
        if (m_settings.username.toUtf8().size() > kLongestCredential ||
            password.size() > kLongestCredential)
            return giveUp(QStringLiteral("the user name and the password must each be at most %1 "
                                         "bytes")
                              .arg(kLongestCredential));
        // A null password sends the user name alone, which differs from sending an empty password.
        const int code =
            mosquitto_username_pw_set(m_client, m_settings.username.toUtf8().constData(),
                                      password.isEmpty() ? nullptr : password.constData());
        if (code != MOSQ_ERR_SUCCESS)
            return giveUp(
                QStringLiteral("the user name or password cannot be used: %1").arg(reasonOf(code)));
    }
    if (m_settings.usesTls()) {
        // The byte arrays are named so that their buffers outlive the call, which takes bare
        // pointers. An empty certificate or key is passed as null, meaning none.
        const QByteArray ca = m_settings.caFile.toLocal8Bit();
        const QByteArray cert = m_settings.certFile.toLocal8Bit();
        const QByteArray key = m_settings.keyFile.toLocal8Bit();
        // The broker's certificate is checked against the CA, and its name against the host.
        const int code = mosquitto_tls_set(
            m_client, ca.constData(), nullptr, cert.isEmpty() ? nullptr : cert.constData(),
            key.isEmpty() ? nullptr : key.constData(), &noKeyPassword);
        if (code != MOSQ_ERR_SUCCESS)
            return giveUp(QStringLiteral("TLS cannot be set up: %1").arg(reasonOf(code)));
    }
    setState(State::Connecting, QStringLiteral("connecting to %1").arg(address()));
    m_retryDelay = kFirstRetry;
    beginAttempt();
    return {};
}

// Entered from start() and from the retry timer, so no earlier attempt may still be running. The
// handshake timer starts before the probe and is stopped once the command subscription is granted,
// so its 10 s also cover the up to 3 s spent waiting for another bridge's answer.
void MqttClient::beginAttempt() {
    m_accepted = false;
    m_handshakeTimer.start(kHandshakeTimeout);
    if (m_settings.usesTls())
        m_portProbe.start(m_settings.host, m_settings.port);
    else
        connectToBroker();
}

// An empty error also stands for a failed host lookup; the attempt then goes on so that the
// library can report it.
void MqttClient::onPortProbed(const QString& error) {
    if (error.isEmpty())
        connectToBroker();
    else
        onNotReachable(error);
}

void MqttClient::connectToBroker() {
    const int code = mosquitto_connect_async(m_client, m_settings.host.toUtf8().constData(),
                                             m_settings.port, int(kKeepAlive.count()));
    if (code != MOSQ_ERR_SUCCESS) {
        onNotReachable(reasonOf(code));
        return;
    }
    // From here on the callbacks may run at any moment. m_loopStarted records that there is a
    // thread for endAttempt() to join.
    mosquitto_loop_start(m_client);
    m_loopStarted = true;
}

// Used only before the network thread has been started, so unlike the other failure paths it needs
// no endAttempt(), just the handshake timer stopped.
void MqttClient::onNotReachable(const QString& reason) {
    m_handshakeTimer.stop();
    // A broker that is not up yet is no failure: try again later.
    setState(State::Connecting, QStringLiteral("broker not reachable (%1), trying again in %2 s")
                                    .arg(reason)
                                    .arg(m_retryDelay.count()));
    // Comes after the text is built: scheduleRetry() doubles the delay, and the message must name
    // the wait that starts now.
    scheduleRetry();
}

void MqttClient::scheduleRetry() {
    // Uses the current delay, then doubles it for next time: 1, 2, 4, 8, 16, then 30 instead of 32
    // and 30 from there on. onAccepted() puts it back to 1.
    m_retryTimer.start(m_retryDelay);
    m_retryDelay = std::min(m_retryDelay * 2, std::chrono::seconds(kLastRetry));
}

// Must run on the object's thread, never in a library callback, because it joins the network
// thread. The flags are cleared first, so that thread stops answering owner questions while it
// winds down.
void MqttClient::endAttempt() {
    m_portProbe.cancel();
    m_handshakeTimer.stop();
    m_answerTimer.stop();
    m_holdsHead = false;
    m_connected = false;
    // Has to come before the unforced loop stop, which waits for the thread to end by itself, and
    // the thread does so only after a disconnect.
    mosquitto_disconnect(m_client);
    if (m_loopStarted)
        mosquitto_loop_stop(m_client, false);
    m_loopStarted = false;
    // After the join: whatever the ended attempt's thread posted is dropped.
    ++m_endedAttempts;
}

// Says goodbye only while this client holds the head, so that it never overwrites the owner or
// availability of another bridge. The order is owner, then "offline", then a bounded wait, then
// the teardown.
void MqttClient::stop(std::chrono::milliseconds wait) {
    if (!m_client)
        return;
    m_retryTimer.stop();
    if (m_connected.load() && m_holdsHead.load()) {
        // The next bridge for this head need not wait for an answer from us.
        const QByteArray owner = m_topics.owner().toUtf8();
        // An empty retained message makes the broker delete the retained owner, so a later bridge
        // finds none.
        mosquitto_publish(m_client, nullptr, owner.constData(), 0, nullptr, kQos, true);
        int messageId = 0;
        // Locked before publishing: the acknowledgement may arrive before m_awaitedMessage is set,
        // and onPublish() then blocks until wait_for() releases the mutex. Without this the id
        // would not match and the whole wait would pass.
        std::unique_lock lock(m_publishMutex);
        m_awaitedDone = false;
        const QByteArray topic = m_topics.availability().toUtf8();
        if (mosquitto_publish(m_client, &messageId, topic.constData(), 7, "offline", kQos, true) ==
            MOSQ_ERR_SUCCESS) {
            m_awaitedMessage = messageId;
            m_published.wait_for(lock, wait, [this] { return m_awaitedDone; });
        }
    }
    // Joins the network thread before the client it works on is destroyed.
    endAttempt();
    mosquitto_destroy(m_client);
    m_client = nullptr;
    // Why the client gave way stays to be read.
    if (m_state != State::HeldByOther)
        setState(State::Stopped, QStringLiteral("disconnected"));
}

// True means that the library took the message, not that the broker has it. The availability is
// remembered even when false is returned, because onAvailabilityMessage() compares against it.
bool MqttClient::publish(const QString& topic, const QByteArray& payload, bool retain) {
    if (topic == m_topics.availability())
        m_availability = payload;
    // Until this thread has seen the connection, states are only kept: they go out, after
    // "online", with the republishing that every connection starts.
    if (!m_client || m_state != State::Connected || !m_connected.load())
        return false;
    const QByteArray name = topic.toUtf8();
    return mosquitto_publish(m_client, nullptr, name.constData(), int(payload.size()),
                             payload.constData(), kQos, retain) == MOSQ_ERR_SUCCESS;
}

// The count is read on the network thread and compared on the object's thread. endAttempt() raises
// it only after the join, so everything the old thread posted carries a lower number: an action
// posted under 4 is skipped once the count is 5.
template <typename Action> void MqttClient::post(Action action) {
    const int attempt = m_endedAttempts.load();
    QMetaObject::invokeMethod(
        this,
        [this, attempt, action = std::move(action)]() mutable {
            if (attempt == m_endedAttempts.load())
                action();
        },
        Qt::QueuedConnection);
}

void MqttClient::onConnect(mosquitto* client, void* self, int code) {
    auto* me = static_cast<MqttClient*>(self);
    // The broker answered but said no, for example to the credentials. m_connected stays false,
    // and onRefused() ends the attempt.
    if (code != 0) {
        const QString reason = QStringLiteral("the broker refused the connection: %1")
                                   .arg(QString::fromUtf8(mosquitto_connack_string(code)));
        me->post([me, reason] { me->onRefused(reason); });
        return;
    }
    me->m_connected = true;
    // Who holds the head: the retained owner comes with the subscription, and our own
    // question comes back after it.
    char* ownerTopics[] = {const_cast<char*>(me->m_ownerTopic.constData()),
                           const_cast<char*>(me->m_ownerQueryTopic.constData())};
    // Subscribing before asking fixes the order: by the time our own question returns, a retained
    // owner has already been delivered.
    mosquitto_subscribe_multiple(client, nullptr, 2, ownerTopics, kQos, 0, nullptr);
    const QByteArray id = me->m_clientId.toUtf8();
    // The question carries our client id, by which onOwnerMessage() tells it from another
    // bridge's. It is not retained, or later subscribers would receive it as a fresh question.
    mosquitto_publish(client, nullptr, me->m_ownerQueryTopic.constData(), int(id.size()),
                      id.constData(), kQos, false);
    me->post([me] { me->onAccepted(); });
}

void MqttClient::onDisconnect(mosquitto* client, void* self, int code) {
    auto* me = static_cast<MqttClient*>(self);
    // Reads and clears in one step: the old value tells a lost connection from one that was never
    // accepted, which decides the text below.
    const bool wasConnected = me->m_connected.exchange(false);
    if (code == 0)
        return; // our own disconnect
    // The next attempt starts on the object's thread, not inside the library.
    mosquitto_disconnect(client);
    QString reason;
    if (wasConnected)
        reason = QStringLiteral("connection lost (%1), reconnecting").arg(reasonOf(code));
    else if (code == MOSQ_ERR_CONN_LOST)
        reason = QStringLiteral("%1 closed the connection before accepting it (%2): a TLS port "
                                "needs ca_file, and a broker may refuse this client")
                     .arg(me->address(), reasonOf(code));
    else
        reason = QStringLiteral("cannot connect to %1 (%2)").arg(me->address(), reasonOf(code));
    me->post([me, reason] { me->onAttemptEnded(reason); });
}

// Also called for the owner subscription made in onConnect(), which the id check filters out. The
// mutex makes this wait while onClaimStep() is still inside the subscribe call that stores the id.
void MqttClient::onSubscribe(mosquitto*, void* self, int messageId, int count,
                             const int* grantedQos) {
    auto* me = static_cast<MqttClient*>(self);
    {
        const std::lock_guard lock(me->m_subscriptionMutex);
        if (messageId != me->m_commandSubscription)
            return;
    }
    for (int i = 0; i < count; ++i) {
        // A granted QoS is 0, 1 or 2 and a refusal is 128. One refused filter is enough to give up
        // the attempt, since some commands would otherwise never arrive.
        if (grantedQos[i] > 2) {
            me->post([me] {
                me->onRefused(QStringLiteral("the broker refused the subscription to the command "
                                             "topics (may this user read %1/#?)")
                                  .arg(me->m_topics.head()));
            });
            return;
        }
    }
    // The last step of an attempt: only with the state at Connected does publish() let messages
    // through.
    me->post([me] {
        me->m_handshakeTimer.stop();
        me->setState(State::Connected, QStringLiteral("connected to %1").arg(me->address()));
    });
}

void MqttClient::onMessage(mosquitto*, void* self, const mosquitto_message* message) {
    auto* me = static_cast<MqttClient*>(self);
    const QByteArrayView topic(message->topic);
    if (topic == me->m_ownerTopic || topic == me->m_ownerQueryTopic)
        me->onOwnerMessage(*message);
    else if (topic == me->m_availabilityTopic)
        me->onAvailabilityMessage(*message);
    else
        me->onCommandMessage(*message);
}

void MqttClient::onOwnerMessage(const mosquitto_message& message) {
    // Checked before the copy, so a huge payload on these topics costs no memory here.
    if (message.payloadlen > kLongestOwnerPayload)
        return;
    const QByteArray payload(static_cast<const char*>(message.payload), message.payloadlen);
    if (QByteArrayView(message.topic) == m_ownerQueryTopic) {
        // Our own question coming back proves that the broker delivers to us and lets m_claim move
        // on. Another bridge's question is answered right here on the network thread, so a busy
        // object thread cannot use up the 3 s the asker waits.
        if (payload == m_clientId.toUtf8())
            post([this] { onClaimStep(m_claim.onQuestionReturned()); });
        else if (m_holdsHead.load())
            mosquitto_publish(m_client, nullptr, m_ownerTopic.constData(),
                              int(m_clientId.toUtf8().size()), m_clientId.toUtf8().constData(),
                              kQos, true);
        return;
    }
    // The retain flag marks what the broker had stored, possibly left by a bridge long gone, so it
    // is only noted and leads to no step. A live owner message was published just now and may
    // decide the claim at once.
    if (message.retain)
        post([this, payload] { m_claim.onRetainedOwner(payload); });
    else
        post([this, payload] { onClaimStep(m_claim.onLiveOwner(payload)); });
}

void MqttClient::onAvailabilityMessage(const mosquitto_message& message) {
    // What the broker held when we subscribed was published before our states, which follow.
    if (message.retain)
        return;
    // Enough of it to tell whether it is ours; a flood of large ones is not copied.
    const QByteArray payload(static_cast<const char*>(message.payload),
                             std::min(message.payloadlen, kLongestOwnerPayload + 1));
    // A payload of 1000 bytes arrives here cut to 257, still too long to equal a kept availability
    // of up to 256. The comparison is posted because m_availability and m_state belong to the
    // object's thread.
    post([this, payload] {
        // Our own messages come back too, an older one after a newer: whatever differs from
        // what we said last is answered with it, which settles at once.
        if (m_state == State::Connected && m_holdsHead.load() && !m_availability.isEmpty() &&
            payload != m_availability)
            publish(m_topics.availability(), m_availability, true);
    });
}

// Every live command ends in one of three ways: refused as too long, queued, or refused because
// the queue is full. None of them waits for the object's thread.
void MqttClient::onCommandMessage(const mosquitto_message& message) {
    if (message.retain)
        return;
    const QString local = m_topics.local(QString::fromUtf8(message.topic));
    if (message.payloadlen > RemoteCommand::kLongestPayload) {
        // Refused unread and uncopied: the library frees it when this returns.
        ++m_oversized;
        refuseOnNetworkThread(
            QStringLiteral("%1: %2 bytes, longer than any command (%3 at most), not carried out")
                .arg(escapedForDisplay(local.toUtf8()))
                .arg(message.payloadlen)
                .arg(RemoteCommand::kLongestPayload));
        return;
    }
    // The payload is copied because the library frees the message when the callback returns.
    CommandQueue::Message command{
        QString::fromUtf8(message.topic),
        QByteArray(static_cast<const char*>(message.payload), message.payloadlen)};
    bool wasEmpty = false;
    if (m_queue.tryPush(command, &wasEmpty)) {
        // Only the push that finds the queue empty wakes the listener, so it has to drain the
        // queue each time. This does not go through post(): the command stays queued when the
        // attempt ends, and losing its signal would leave it unread.
        if (wasEmpty)
            QMetaObject::invokeMethod(this, &MqttClient::commandsWaiting, Qt::QueuedConnection);
        return;
    }
    ++m_overflows;
    refuseOnNetworkThread(
        QStringLiteral("%1 %2: too many commands waiting (%3), not carried out")
            .arg(escapedForDisplay(local.toUtf8()), escapedForDisplay(command.payload))
            .arg(m_queue.capacity()));
}

// Calls the library directly because publish() reads m_state, which belongs to the other thread.
// QoS 0 asks for no acknowledgement, so refusals during a flood are not kept for resending.
void MqttClient::refuseOnNetworkThread(const QString& reason) {
    const QByteArray topic = m_topics.refused().toUtf8();
    const QByteArray text = reason.toUtf8();
    mosquitto_publish(m_client, nullptr, topic.constData(), int(text.size()), text.constData(), 0,
                      false);
}

// Called for every message sent, for QoS 1 once the broker has acknowledged it; only the id that
// stop() waits for counts.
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
    auto* me = static_cast<MqttClient*>(self);
    // Once the broker has accepted the connection, errors no longer decide the attempt here;
    // onDisconnect() reports a loss.
    if (level != MOSQ_LOG_ERR || me->m_connected.load())
        return;
    const QString reason = QString::fromUtf8(text);
    // Several error lines may be posted in a row. The first one ends the attempt and raises the
    // count, so the others, and the disconnect that follows, are dropped and the first reason
    // stands.
    me->post([me, reason] { me->onRefused(reason); });
}

void MqttClient::onAccepted() {
    m_accepted = true;
    m_retryDelay = kFirstRetry;
    // onConnect() posts this before the network thread can deliver an owner message, so the claim
    // starts afresh before the first event of the attempt reaches it.
    m_claim.restart();
    // Still Connecting: the broker's acceptance alone does not allow commands or published states.
    setState(State::Connecting,
             QStringLiteral("connected to %1, making sure no other bridge holds %2")
                 .arg(address(), m_topics.head()));
}

void MqttClient::onAttemptEnded(const QString& reason) {
    endAttempt();
    setState(State::Connecting, reason);
    scheduleRetry();
}

void MqttClient::onRefused(const QString& reason) {
    // The attempt is over whatever the library does next: its end is not news.
    endAttempt();
    setState(State::Refused, reason);
    scheduleRetry();
}

// m_accepted picks the likelier cause. If it is true, the broker took the connection but our
// question or the command subscription went unanswered, which points to access rights; if false,
// nothing that speaks MQTT replied.
void MqttClient::onHandshakeTimedOut() {
    const QString reason =
        m_accepted
            ? QStringLiteral("%1 accepted the connection but did not deliver this client's own "
                             "messages within %2 s: may this user publish and subscribe to %3/#?")
                  .arg(address())
                  .arg(kHandshakeTimeout.count())
                  .arg(m_topics.head())
            : QStringLiteral("no answer from %1 within %2 s of connecting: is it an MQTT broker "
                             "(a TLS port needs ca_file)?")
                  .arg(address())
                  .arg(kHandshakeTimeout.count());
    endAttempt();
    setState(State::Connecting, reason);
    scheduleRetry();
}

// Carries out what m_claim decided. It runs on the object's thread, reached from posted owner
// messages and from the answer timer.
void MqttClient::onClaimStep(HeadClaim::Step step) {
    switch (step) {
    case HeadClaim::Step::None:
        return;
    case HeadClaim::Step::AwaitAnswer:
        // If no owner message settles the matter within 3 s, the timer asks m_claim for the next
        // step.
        m_answerTimer.start(kOwnerAnswerWait);
        return;
    case HeadClaim::Step::Claim: {
        m_answerTimer.stop();
        // Set before the owner is published, so that a question arriving from now on is answered.
        m_holdsHead = true;
        publishOwner();
        // The availability topic too: see onAvailabilityMessage.
        const QStringList filters = m_topics.commandFilters() << m_topics.availability();
        QList<QByteArray> names;
        for (const QString& filter : filters)
            names << filter.toUtf8();
        // The pointers lead into the buffers of `names`, so the list is complete before they are
        // taken and must not change until the subscribe call returns.
        QList<char*> pointers;
        for (QByteArray& name : names)
            pointers << name.data();
        // The answer may come before the call returns: it waits for the id to be kept.
        const std::lock_guard lock(m_subscriptionMutex);
        mosquitto_subscribe_multiple(m_client, &m_commandSubscription, int(pointers.size()),
                                     pointers.data(), kQos, 0, nullptr);
        return;
    }
    case HeadClaim::Step::Reassert:
        // The other bridge's claim may have replaced the retained owner at the broker, so ours is
        // published again.
        publishOwner();
        setState(State::Connected,
                 QStringLiteral("connected to %1; another bridge that claimed %2 at the same "
                                "moment gave way")
                     .arg(address(), m_topics.head()));
        return;
    case HeadClaim::Step::GiveWay:
        // No scheduleRetry() follows, so this client stays away. Disconnecting properly also keeps
        // the broker from publishing our will on a head that belongs to the other bridge.
        endAttempt();
        m_retryTimer.stop();
        setState(State::HeldByOther,
                 QStringLiteral("%1 is held by another bridge, %2: not joining (each board needs a "
                                "head name of its own)")
                     .arg(m_topics.head(),
                          escapedForDisplay(m_claim.otherOwner(), kLongestOwnerPayload)));
        return;
    }
}

// Retained, so a bridge that subscribes later learns the owner at once, while those already
// subscribed get it as a live message.
void MqttClient::publishOwner() {
    const QByteArray id = m_clientId.toUtf8();
    mosquitto_publish(m_client, nullptr, m_ownerTopic.constData(), int(id.size()), id.constData(),
                      kQos, true);
}

// Emits on the caller's stack, and only for news. "Trying again in 2 s" after "in 1 s" is
// reported, as the detail differs, but a second refusal in a row is not, even with another reason.
// An acceptance in between sets Connecting, after which a refusal is reported again.
void MqttClient::setState(State state, const QString& detail) {
    // A refused attempt is repeated at every backoff step: the log says so once.
    if (state == m_state && (state == State::Refused || detail == m_detail))
        return;
    m_state = state;
    m_detail = detail;
    emit stateChanged(state, detail);
}

std::unique_ptr<MqttConnection> MqttClient::make(const BridgeSettings& settings,
                                                 const BridgeTopics& topics,
                                                 const QString& clientId, CommandQueue& queue,
                                                 MqttConnection::Listener& listener) {
    auto client = std::make_unique<MqttClient>(settings, topics, clientId, queue);
    // The listener is captured by reference and must outlive the client: the destructor calls
    // stop(), which can still emit stateChanged.
    connect(client.get(), &MqttClient::stateChanged, client.get(),
            [&listener](State state, const QString& detail) {
                listener.connectionStateChanged(state, detail);
            });
    connect(client.get(), &MqttClient::commandsWaiting, client.get(),
            [&listener] { listener.commandsWaiting(); });
    return client;
}
