#include "HomeAssistantDiscovery.h"

#include "BridgeTopics.h"
#include "RemoteCommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

constexpr int kInputs = 4;
constexpr int kRelays = 2;

// Discovery node and object ids may hold letters, digits, "_" and "-" only.
QString idPart(QString text) {
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9_-]"));
    return text.replace(other, QStringLiteral("_"));
}

class Builder {
public:
    explicit Builder(const BridgeSettings& settings)
        : m_settings(settings)
        , m_topics(settings.prefix, settings.head)
        , m_nodeId(idPart(settings.prefix + QLatin1Char('_') + settings.head)) {}

    // The keys every entity of this head shares: its id, name, availability and device.
    QJsonObject entity(const QString& objectId, const QString& name) const {
        return {
            {QStringLiteral("unique_id"), m_nodeId + QLatin1Char('_') + objectId},
            {QStringLiteral("object_id"), m_nodeId + QLatin1Char('_') + objectId},
            {QStringLiteral("name"), name},
            {QStringLiteral("availability_topic"), m_topics.availability()},
            {QStringLiteral("payload_available"), QStringLiteral("online")},
            {QStringLiteral("payload_not_available"), QStringLiteral("offline")},
            {QStringLiteral("device"),
             QJsonObject{
                 {QStringLiteral("identifiers"), QJsonArray{m_nodeId}},
                 {QStringLiteral("name"), QStringLiteral("Camera head %1").arg(m_settings.head)},
                 {QStringLiteral("manufacturer"), QStringLiteral("Orvane")},
                 {QStringLiteral("model"), QStringLiteral("Orvane Controller")}}},
        };
    }

    void add(const char* component, const QString& objectId, const QJsonObject& config) {
        m_messages.append(
            {QStringLiteral("%1/%2/%3/%4/config")
                 .arg(m_settings.discoveryPrefix, QLatin1StringView(component), m_nodeId, objectId),
             QJsonDocument(config).toJson(QJsonDocument::Compact)});
    }

    QList<HomeAssistantDiscovery::Message> build() {
        for (int input = 1; input <= kInputs; ++input) {
            const QString id = QStringLiteral("alarm_%1").arg(input);
            QJsonObject config = entity(id, QStringLiteral("PIR alarm %1").arg(input));
            config[QStringLiteral("state_topic")] = m_topics.alarm(input);
            config[QStringLiteral("payload_on")] = QStringLiteral("ON");
            config[QStringLiteral("payload_off")] = QStringLiteral("OFF");
            config[QStringLiteral("device_class")] = QStringLiteral("motion");
            add("binary_sensor", id, config);
        }
        for (int relay = 1; relay <= kRelays; ++relay) {
            const QString id = QStringLiteral("relay_%1").arg(relay);
            QJsonObject config = entity(id, QStringLiteral("Relay %1").arg(relay));
            config[QStringLiteral("state_topic")] = m_topics.relay(relay);
            config[QStringLiteral("command_topic")] = m_topics.relaySet(relay);
            config[QStringLiteral("payload_on")] = QStringLiteral("ON");
            config[QStringLiteral("payload_off")] = QStringLiteral("OFF");
            add("switch", id, config);
        }
        QJsonArray modes;
        for (int mode = 0; mode <= RemoteCommand::kLastMode; ++mode)
            modes.append(RemoteCommand::modeName(mode));
        QJsonObject mode = entity(QStringLiteral("mode"), QStringLiteral("Mode"));
        mode[QStringLiteral("state_topic")] = m_topics.mode();
        mode[QStringLiteral("command_topic")] = m_topics.modeSet();
        mode[QStringLiteral("options")] = modes;
        add("select", QStringLiteral("mode"), mode);

        QJsonObject goTo = entity(QStringLiteral("goto"), QStringLiteral("Go to node"));
        goTo[QStringLiteral("command_topic")] = m_topics.goTo();
        // Home Assistant holds numbers as decimals: the board takes a whole node number.
        goTo[QStringLiteral("command_template")] = QStringLiteral("{{ value | int }}");
        goTo[QStringLiteral("min")] = 0;
        goTo[QStringLiteral("max")] = RemoteCommand::kLastNode;
        goTo[QStringLiteral("step")] = 1;
        goTo[QStringLiteral("mode")] = QStringLiteral("box");
        add("number", QStringLiteral("goto"), goTo);

        for (const char* axis : {"pan", "tilt"}) {
            const QString id = QLatin1StringView(axis);
            QJsonObject config =
                entity(id, id == u"pan" ? QStringLiteral("Pan") : QStringLiteral("Tilt"));
            config[QStringLiteral("state_topic")] = m_topics.position();
            config[QStringLiteral("value_template")] =
                QStringLiteral("{{ value_json.%1 }}").arg(id);
            add("sensor", id, config);
        }
        return m_messages;
    }

private:
    const BridgeSettings& m_settings;
    BridgeTopics m_topics;
    QString m_nodeId;
    QList<HomeAssistantDiscovery::Message> m_messages;
};

} // namespace

namespace HomeAssistantDiscovery {

QList<Message> messages(const BridgeSettings& settings) {
    if (settings.discoveryPrefix.isEmpty())
        return {};
    return Builder(settings).build();
}

} // namespace HomeAssistantDiscovery
