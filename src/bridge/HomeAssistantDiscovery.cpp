/*
 * Builds the retained JSON configurations from which Home Assistant creates the entities of one
 * head. A short-lived builder derives the head's ids and topics from the settings, starts each
 * entity from a shared set of keys, adds what its kind needs and collects the results as topic and
 * payload pairs. The topics and the ON/OFF, online/offline and mode texts must equal what the
 * bridge publishes and accepts, since Home Assistant compares them literally. The select of named
 * nodes can also be built alone, for when only the names change.
 */
#include "HomeAssistantDiscovery.h"

#include "BridgeTopics.h"
#include "RemoteCommand.h"
#include "TopicNames.h"
#include "platform/ProductInfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using HomeAssistantDiscovery::Message;

// Inputs and relays are numbered from 1 in the topics and object ids: alarm_1 to alarm_4, relay_1
// and relay_2.
constexpr int kInputs = 4;
constexpr int kRelays = 2;

// The program that publishes the messages, so Home Assistant's log can name it.
QJsonObject origin() {
    return {
        {QStringLiteral("name"), ProductInfo::productName()},
        {QStringLiteral("sw_version"),
         QStringLiteral("%1.%2").arg(ProductInfo::kMajorVersion).arg(ProductInfo::kMinorVersion)},
        {QStringLiteral("support_url"),
         QStringLiteral("https://%1/").arg(ProductInfo::webAddress())}};
}

// Holds the settings by reference, so it must not outlive them; both callers use it as a temporary
// within one expression.
class Builder {
public:
    explicit Builder(const BridgeSettings& settings)
        : m_settings(settings)
        , m_topics(settings.prefix, settings.head)
        , m_nodeId(TopicNames::toId(settings.prefix + QLatin1Char('_') + settings.head)) {}

    // The keys every entity of this head shares: its ids, name, device and origin.
    QJsonObject entity(const char* component, const QString& objectId, const QString& name) const {
        // Home Assistant recognises an entity by its unique_id: changing how the id is formed
        // would leave the old entity behind and create a new one, while the name can change
        // freely. The same device identifier in each entity is what groups them under one device.
        return {
            {QStringLiteral("unique_id"), m_nodeId + QLatin1Char('_') + objectId},
            {QStringLiteral("default_entity_id"),
             QStringLiteral("%1.%2").arg(
                 QLatin1StringView(component),
                 TopicNames::toSlug(m_nodeId + QLatin1Char('_') + objectId))},
            {QStringLiteral("name"), name},
            {QStringLiteral("origin"), origin()},
            {QStringLiteral("device"),
             QJsonObject{
                 {QStringLiteral("identifiers"), QJsonArray{m_nodeId}},
                 {QStringLiteral("name"), QStringLiteral("Camera head %1").arg(m_settings.head)},
                 {QStringLiteral("manufacturer"), QStringLiteral("Orvane")},
                 {QStringLiteral("model"), QStringLiteral("Orvane Controller")}}},
        };
    }

    // An entity that is there only while the head answers.
    QJsonObject headEntity(const char* component, const QString& objectId,
                           const QString& name) const {
        QJsonObject config = entity(component, objectId, name);
        // The bridge publishes these two words itself, and the MQTT client leaves "offline" as its
        // will, so the entities also become unavailable when the process dies.
        config[QStringLiteral("availability_topic")] = m_topics.availability();
        config[QStringLiteral("payload_available")] = QStringLiteral("online");
        config[QStringLiteral("payload_not_available")] = QStringLiteral("offline");
        return config;
    }

    QString topic(const char* component, const QString& objectId) const {
        // All four strings go into one arg call, which replaces them in a single pass: a "%2"
        // inside a configured prefix stays as it is.
        return QStringLiteral("%1/%2/%3/%4/config")
            .arg(m_settings.discoveryPrefix, QLatin1StringView(component), m_nodeId, objectId);
    }

    void add(const char* component, const QString& objectId, const QJsonObject& config) {
        m_messages.append(
            {topic(component, objectId), QJsonDocument(config).toJson(QJsonDocument::Compact)});
    }

    // The named nodes the goto takes, as options of a select: the names in node order (a name
    // that an earlier node has already gets its number added), and a command template that
    // turns the chosen name into its node's number for the goto topic.
    Message presetMessage() const {
        // With the names 1 "Gate", 2 empty and 3 "Gate", node 2 is skipped, the options become
        // "Gate" and "Gate (node 3)", and nodeOf maps them to 1 and 3. Choosing the second makes
        // the template look it up in that map and send 3 to the goto topic.
        const QString objectId = QStringLiteral("preset");
        QJsonArray options;
        QJsonObject nodeOf;
        for (auto it = m_settings.nodeNames.cbegin(); it != m_settings.nodeNames.cend(); ++it) {
            if (it.key() < 0 || it.key() > RemoteCommand::kLastNode || it.value().isEmpty())
                continue;
            QString option = it.value();
            // The options are the keys of the lookup: a repeated name would overwrite the earlier
            // node's entry and send the head to the wrong node.
            if (nodeOf.contains(option))
                option += QStringLiteral(" (node %1)").arg(it.key());
            options.append(option);
            nodeOf.insert(option, it.key());
        }
        // The topic is still filled in when there is nothing to offer, because an empty retained
        // payload on it is what deletes an earlier select.
        if (options.isEmpty())
            return {topic("select", objectId), {}};
        QJsonObject preset = headEntity("select", objectId, QStringLiteral("Go to preset"));
        preset[QStringLiteral("command_topic")] = m_topics.goTo();
        // A JSON object is a dictionary literal to the template language.
        preset[QStringLiteral("command_template")] =
            QStringLiteral("{{ %1[value] }}")
                .arg(QString::fromUtf8(QJsonDocument(nodeOf).toJson(QJsonDocument::Compact)));
        preset[QStringLiteral("options")] = options;
        preset[QStringLiteral("icon")] = QStringLiteral("mdi:map-marker");
        return {topic("select", objectId), QJsonDocument(preset).toJson(QJsonDocument::Compact)};
    }

    // Appends to the member list, so it is meant to run once per builder; a second call would
    // repeat the messages. The result is 12 messages, or 13 when a node has a name.
    QList<Message> build() {
        for (int input = 1; input <= kInputs; ++input) {
            const QString id = QStringLiteral("alarm_%1").arg(input);
            QJsonObject config =
                headEntity("binary_sensor", id, QStringLiteral("PIR alarm %1").arg(input));
            config[QStringLiteral("state_topic")] = m_topics.alarm(input);
            config[QStringLiteral("payload_on")] = QStringLiteral("ON");
            config[QStringLiteral("payload_off")] = QStringLiteral("OFF");
            config[QStringLiteral("device_class")] = QStringLiteral("motion");
            add("binary_sensor", id, config);
        }
        for (int relay = 1; relay <= kRelays; ++relay) {
            const QString id = QStringLiteral("relay_%1").arg(relay);
            QJsonObject config = headEntity("switch", id, QStringLiteral("Relay %1").arg(relay));
            config[QStringLiteral("state_topic")] = m_topics.relay(relay);
            config[QStringLiteral("command_topic")] = m_topics.relaySet(relay);
            config[QStringLiteral("payload_on")] = QStringLiteral("ON");
            config[QStringLiteral("payload_off")] = QStringLiteral("OFF");
            add("switch", id, config);
        }
        // The options come from the same function as the mode state the bridge publishes, so a
        // reported mode matches one of them.
        QJsonArray modes;
        for (int mode = 0; mode <= RemoteCommand::kLastMode; ++mode)
            modes.append(RemoteCommand::modeName(mode));
        QJsonObject mode = headEntity("select", QStringLiteral("mode"), QStringLiteral("Mode"));
        mode[QStringLiteral("state_topic")] = m_topics.mode();
        mode[QStringLiteral("command_topic")] = m_topics.modeSet();
        mode[QStringLiteral("options")] = modes;
        add("select", QStringLiteral("mode"), mode);

        QJsonObject goTo =
            headEntity("number", QStringLiteral("goto"), QStringLiteral("Go to node"));
        goTo[QStringLiteral("command_topic")] = m_topics.goTo();
        // The number goes as Home Assistant gives it ("2" or "2.0"): the bridge refuses what
        // is no stored node ("0.4") rather than a template rounding it to another node.
        goTo[QStringLiteral("min")] = 0;
        goTo[QStringLiteral("max")] = RemoteCommand::kLastNode;
        goTo[QStringLiteral("step")] = 1;
        goTo[QStringLiteral("mode")] = QStringLiteral("box");
        add("number", QStringLiteral("goto"), goTo);
        // The empty payload is left out here; a caller that wants to remove an old select gets it
        // from the free presetMessage function.
        if (const Message preset = presetMessage(); !preset.payload.isEmpty())
            m_messages.append(preset);

        // The button has no topic of its own: it sends node 0 to the goto topic, as the number
        // entity would.
        QJsonObject home = headEntity("button", QStringLiteral("home"), QStringLiteral("Go home"));
        home[QStringLiteral("command_topic")] = m_topics.goTo();
        home[QStringLiteral("payload_press")] = QStringLiteral("0");
        add("button", QStringLiteral("home"), home);

        // Whether the board answers: its state is the head's availability, so it has none of
        // its own (it would be unavailable exactly when it has something to say).
        QJsonObject board =
            entity("binary_sensor", QStringLiteral("board"), QStringLiteral("Board connection"));
        board[QStringLiteral("state_topic")] = m_topics.availability();
        board[QStringLiteral("payload_on")] = QStringLiteral("online");
        board[QStringLiteral("payload_off")] = QStringLiteral("offline");
        board[QStringLiteral("device_class")] = QStringLiteral("connectivity");
        board[QStringLiteral("entity_category")] = QStringLiteral("diagnostic");
        add("binary_sensor", QStringLiteral("board"), board);

        // Both sensors read the one position topic and pick their own key: from
        // {"pan":12,"tilt":-5} the pan sensor takes 12 and the tilt sensor -5.
        for (const char* axis : {"pan", "tilt"}) {
            const QString id = QLatin1StringView(axis);
            QJsonObject config = headEntity(
                "sensor", id, id == u"pan" ? QStringLiteral("Pan") : QStringLiteral("Tilt"));
            config[QStringLiteral("state_topic")] = m_topics.position();
            config[QStringLiteral("value_template")] =
                QStringLiteral("{{ value_json.%1 }}").arg(id);
            // A measurement: Home Assistant keeps its history as a graph and statistics.
            config[QStringLiteral("state_class")] = QStringLiteral("measurement");
            add("sensor", id, config);
        }
        return m_messages;
    }

private:
    const BridgeSettings& m_settings;
    BridgeTopics m_topics;
    // Prefix and head together, so that heads with different names under one prefix get separate
    // devices and discovery topics.
    QString m_nodeId;
    QList<Message> m_messages;
};

} // namespace

namespace HomeAssistantDiscovery {

QList<Message> messages(const BridgeSettings& settings) {
    if (settings.discoveryPrefix.isEmpty())
        return {};
    return Builder(settings).build();
}

// Tells two cases apart: nullopt means that discovery is off and nothing may be published, while a
// message with an empty payload is to be published, to clear the retained select.
std::optional<Message> presetMessage(const BridgeSettings& settings) {
    if (settings.discoveryPrefix.isEmpty())
        return std::nullopt;
    return Builder(settings).presetMessage();
}

} // namespace HomeAssistantDiscovery
