#include "MqttBridge.h"

#include "AbstractRemoteHead.h"
#include "HomeAssistantDiscovery.h"
#include "RemoteCommand.h"
#include "platform/EventPump.h"

namespace {

// A timer, not a posted call: posted calls are handled inside the link's waits, timers only
// after them.
constexpr std::chrono::milliseconds kAfterTheWait{1};

// A state that is not known: Home Assistant's word for "unknown" on a switch and a select.
const QByteArray kUnknown = QByteArrayLiteral("None");

QByteArray onOff(std::optional<bool> on) {
    if (!on)
        return kUnknown;
    return *on ? QByteArrayLiteral("ON") : QByteArrayLiteral("OFF");
}

QByteArray availability(bool available) {
    return available ? QByteArrayLiteral("online") : QByteArrayLiteral("offline");
}

} // namespace

MqttBridge::MqttBridge(const BridgeSettings& settings, AbstractRemoteHead& head,
                       const QString& clientId, const MqttConnectionMaker& makeConnection,
                       QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_topics(settings.prefix, settings.head)
    , m_head(head)
    , m_client(makeConnection(settings, m_topics, clientId, m_queue, *this)) {
    m_positionTimer.setSingleShot(true);
    connect(&m_positionTimer, &QTimer::timeout, this, &MqttBridge::publishPendingPosition);
    connect(&m_overflowReport, &QTimer::timeout, this, &MqttBridge::reportOverflows);
    m_overflowReport.start(kOverflowReport);
    connect(&head, &AbstractRemoteHead::alarmChanged, this,
            [this](int input, bool on) { publishState(m_topics.alarm(input), onOff(on)); });
    connect(&head, &AbstractRemoteHead::relayChanged, this,
            [this](int relay, std::optional<bool> on) {
                publishState(m_topics.relay(relay), onOff(on));
            });
    connect(&head, &AbstractRemoteHead::modeChanged, this, [this](std::optional<int> mode) {
        publishState(m_topics.mode(), mode ? RemoteCommand::modeName(*mode).toUtf8() : kUnknown);
    });
    connect(&head, &AbstractRemoteHead::positionChanged, this, &MqttBridge::onPosition);
    connect(&head, &AbstractRemoteHead::boardAvailable, this, [this](bool available) {
        m_client->publish(m_topics.availability(), availability(available), true);
    });
}

// The connection is stopped while this object is whole (what it tells on stopping may reach
// slots that ask this object), then goes before the queue it fills.
MqttBridge::~MqttBridge() {
    m_client->stop(std::chrono::milliseconds(0));
    m_client.reset();
}

QString MqttBridge::start() {
    return m_client->start();
}

void MqttBridge::stop() {
    m_client->stop(kStopWait);
}

void MqttBridge::commandsWaiting() {
    takeNextCommand();
}

void MqttBridge::connectionStateChanged(MqttConnection::State state, const QString& detail) {
    if (state == MqttConnection::State::Connected) {
        m_client->publish(m_topics.availability(), availability(m_head.isBoardAvailable()), true);
        for (const HomeAssistantDiscovery::Message& message :
             HomeAssistantDiscovery::messages(m_settings))
            m_client->publish(message.topic, message.payload, true);
        // Without names, a select left from an earlier run is removed.
        if (const auto preset = HomeAssistantDiscovery::presetMessage(m_settings);
            preset && preset->payload.isEmpty())
            m_client->publish(preset->topic, preset->payload, true);
        for (auto it = m_states.cbegin(); it != m_states.cend(); ++it)
            m_client->publish(it.key(), it.value(), true);
    }
    emit stateChanged(state, detail);
}

void MqttBridge::setNodeNames(const QMap<int, QString>& names) {
    if (names == m_settings.nodeNames)
        return;
    m_settings.nodeNames = names;
    if (m_client->state() == MqttConnection::State::Connected)
        publishPresets();
}

void MqttBridge::publishPresets() {
    if (const auto preset = HomeAssistantDiscovery::presetMessage(m_settings))
        m_client->publish(preset->topic, preset->payload, true);
}

void MqttBridge::takeNextCommand() {
    // Handed over while the link waits for the board (the window keeps handling posted events
    // then). A command is for now: during a sequence of seconds (a settings file being sent) it
    // is refused at once; otherwise it waits for the exchange under way to end, as the timers do.
    if (EventPump::isInsideWait()) {
        if (const std::optional<QString> busy = m_head.busyWith()) {
            m_takingScheduled = false;
            refuseWaiting(QStringLiteral("busy: ") + *busy);
            return;
        }
        m_takingScheduled = true;
        QTimer::singleShot(kAfterTheWait, this, &MqttBridge::takeNextCommand);
        return;
    }
    m_takingScheduled = false;
    const std::optional<CommandQueue::Message> message = m_queue.pop();
    if (!message)
        return;
    const auto parsed = RemoteCommand::parse(m_topics.local(message->topic), message->payload);
    if (const auto* refusal = std::get_if<RemoteCommand::Refusal>(&parsed)) {
        refuse(refusal->reason);
    } else if (const auto* command = std::get_if<RemoteCommand>(&parsed)) {
        std::optional<QString> refused;
        switch (command->kind) {
        case RemoteCommand::Kind::GoToNode:
            refused = m_head.goToNode(command->target);
            break;
        case RemoteCommand::Kind::SetRelay:
            refused = m_head.setRelay(command->target, command->on);
            break;
        case RemoteCommand::Kind::SetMode:
            refused = m_head.setMode(command->target);
            break;
        }
        if (refused)
            refuse(command->describe() + QStringLiteral(": ") + *refused);
    }
    // One command per turn: whatever else waits in the event loop (the alarm poll, the
    // window's input) comes first.
    if (m_queue.size() > 0 && !m_takingScheduled) {
        m_takingScheduled = true;
        QTimer::singleShot(0, this, &MqttBridge::takeNextCommand);
    }
}

void MqttBridge::refuseWaiting(const QString& reason) {
    while (const std::optional<CommandQueue::Message> message = m_queue.pop()) {
        const auto parsed = RemoteCommand::parse(m_topics.local(message->topic), message->payload);
        if (const auto* refusal = std::get_if<RemoteCommand::Refusal>(&parsed))
            refuse(refusal->reason);
        else if (const auto* command = std::get_if<RemoteCommand>(&parsed))
            refuse(command->describe() + QStringLiteral(": ") + reason);
    }
}

void MqttBridge::refuse(const QString& reason) {
    m_client->publish(m_topics.refused(), reason.toUtf8(), false);
    emit commandRefused(reason);
}

void MqttBridge::reportOverflows() {
    const quint64 overflows = m_client->overflowCount();
    if (overflows != m_overflowsReported)
        emit commandRefused(QStringLiteral("%1 commands: more than %2 waiting, not carried out")
                                .arg(overflows - m_overflowsReported)
                                .arg(kQueueCapacity));
    m_overflowsReported = overflows;
    const quint64 oversized = m_client->oversizeCount();
    if (oversized != m_oversizedReported)
        emit commandRefused(QStringLiteral("%1 messages longer than any command, not carried out")
                                .arg(oversized - m_oversizedReported));
    m_oversizedReported = oversized;
}

void MqttBridge::publishState(const QString& topic, const QByteArray& payload) {
    if (m_states.value(topic) == payload && m_states.contains(topic))
        return;
    m_states.insert(topic, payload);
    m_client->publish(topic, payload, true);
}

void MqttBridge::onPosition(std::optional<QPoint> position) {
    if (!position) {
        // At once: a known position still waiting for its turn is no longer true.
        m_positionTimer.stop();
        m_pendingPosition.reset();
        publishState(m_topics.position(), QByteArrayLiteral("{\"pan\":null,\"tilt\":null}"));
        return;
    }
    m_pendingPosition =
        QStringLiteral("{\"pan\":%1,\"tilt\":%2}").arg(position->x()).arg(position->y()).toUtf8();
    const auto interval = m_settings.positionInterval;
    const std::chrono::milliseconds since(
        m_sinceLastPosition.isValid() ? m_sinceLastPosition.elapsed() : interval.count());
    if (since >= interval) {
        publishPendingPosition();
        return;
    }
    // The newest position goes out when the interval is over.
    if (!m_positionTimer.isActive()) {
        m_positionTimer.start(interval - since);
    }
}

void MqttBridge::publishPendingPosition() {
    if (!m_pendingPosition)
        return;
    publishState(m_topics.position(), *m_pendingPosition);
    m_pendingPosition.reset();
    m_sinceLastPosition.start();
}
