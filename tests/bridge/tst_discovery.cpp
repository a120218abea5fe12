// Home Assistant discovery: every entity kind the head offers carries the keys Home Assistant's
// MQTT integration documents as required for that kind, plus the ones that tie it to one device
// and to the head's availability; and the topics named in them are the bridge's own.

#include "bridge/BridgeTopics.h"
#include "bridge/HomeAssistantDiscovery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

class TestDiscovery : public QObject {
    Q_OBJECT

private:
    static BridgeSettings settings() {
        BridgeSettings settings;
        settings.prefix = QStringLiteral("site/orvane");
        settings.head = QStringLiteral("porch");
        return settings;
    }

    // The discovery messages of one component, as JSON objects.
    static QList<QJsonObject> configsOf(const QString& component) {
        QList<QJsonObject> configs;
        for (const auto& message : HomeAssistantDiscovery::messages(settings())) {
            if (message.topic.section(u'/', 1, 1) != component)
                continue;
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(message.payload, &error);
            if (error.error == QJsonParseError::NoError && document.isObject())
                configs << document.object();
        }
        return configs;
    }

private slots:
    void everyEntityKindHasItsRequiredKeys_data() {
        QTest::addColumn<QString>("component");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("required");
        // Required by Home Assistant's MQTT integration for each platform.
        QTest::newRow("alarm inputs") << "binary_sensor" << 4 << QStringList{"state_topic"};
        QTest::newRow("relays") << "switch" << 2 << QStringList{"command_topic"};
        QTest::newRow("mode") << "select" << 1 << QStringList{"command_topic", "options"};
        QTest::newRow("goto") << "number" << 1 << QStringList{"command_topic"};
        QTest::newRow("position") << "sensor" << 2 << QStringList{"state_topic"};
    }

    void everyEntityKindHasItsRequiredKeys() {
        QFETCH(QString, component);
        QFETCH(int, count);
        QFETCH(QStringList, required);
        const QList<QJsonObject> configs = configsOf(component);
        QCOMPARE(configs.size(), count);
        const BridgeTopics topics(settings().prefix, settings().head);
        for (const QJsonObject& config : configs) {
            for (const QString& key :
                 required + QStringList{"unique_id", "name", "device", "availability_topic"})
                QVERIFY2(config.contains(key), qPrintable(component + u' ' + key));
            QVERIFY(!config[QStringLiteral("device")][QStringLiteral("identifiers")]
                         .toArray()
                         .isEmpty());
            QCOMPARE(config[QStringLiteral("availability_topic")].toString(),
                     topics.availability());
            for (const char* key : {"state_topic", "command_topic"}) {
                const QString topic = config[QLatin1StringView(key)].toString();
                QVERIFY(topic.isEmpty() || !topics.local(topic).isEmpty());
            }
        }
    }

    void topicsAndIdsAreWhatHomeAssistantAccepts() {
        const auto messages = HomeAssistantDiscovery::messages(settings());
        static const QRegularExpression topic(
            QStringLiteral("^homeassistant/[a-z_]+/[A-Za-z0-9_-]+/[A-Za-z0-9_-]+/config$"));
        QStringList ids;
        for (const auto& message : messages) {
            QVERIFY2(topic.match(message.topic).hasMatch(), qPrintable(message.topic));
            ids << QJsonDocument::fromJson(message.payload)[QStringLiteral("unique_id")].toString();
        }
        ids.removeDuplicates();
        QCOMPARE(ids.size(), messages.size());
        // One device for the head.
        QSet<QString> devices;
        for (const auto& message : messages)
            devices << QJsonDocument::fromJson(message.payload)[QStringLiteral("device")]
                           .toObject()[QStringLiteral("identifiers")]
                           .toArray()
                           .first()
                           .toString();
        QCOMPARE(devices.size(), 1);
    }

    void theModeOptionsAreWhatTheModeStateSays() {
        const QJsonArray options =
            configsOf(QStringLiteral("select")).first()[QStringLiteral("options")].toArray();
        QCOMPARE(options, (QJsonArray{"Direct Control", "Stepping Action", "Sweeping Motion"}));
    }

    void noDiscoveryPrefixMeansNoMessages() {
        BridgeSettings quiet = settings();
        quiet.discoveryPrefix.clear();
        QVERIFY(HomeAssistantDiscovery::messages(quiet).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDiscovery)
#include "tst_discovery.moc"
