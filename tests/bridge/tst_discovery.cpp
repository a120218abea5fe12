// Home Assistant discovery: every entity kind the head offers carries the keys Home Assistant's
// MQTT integration documents as required for that kind, plus the ones that tie it to one device,
// to the head's availability and to the program that published it; the entity ids it suggests
// are of the form Home Assistant takes; and the topics named in them are the bridge's own.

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

    // The discovery messages of one component (and object, when named), as JSON objects.
    static QList<QJsonObject> configsOf(const QString& component, const QString& object = {}) {
        QList<QJsonObject> configs;
        for (const auto& message : HomeAssistantDiscovery::messages(settings())) {
            if (message.topic.section(u'/', 1, 1) != component ||
                (!object.isEmpty() && message.topic.section(u'/', 3, 3) != object))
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
        QTest::newRow("alarm inputs and the board")
            << "binary_sensor" << 5 << QStringList{"state_topic"};
        QTest::newRow("relays") << "switch" << 2 << QStringList{"command_topic"};
        QTest::newRow("mode") << "select" << 1 << QStringList{"command_topic", "options"};
        QTest::newRow("goto") << "number" << 1 << QStringList{"command_topic"};
        QTest::newRow("go home") << "button" << 1 << QStringList{"command_topic"};
        QTest::newRow("position") << "sensor" << 2 << QStringList{"state_topic", "state_class"};
    }

    void everyEntityKindHasItsRequiredKeys() {
        QFETCH(QString, component);
        QFETCH(int, count);
        QFETCH(QStringList, required);
        const QList<QJsonObject> configs = configsOf(component);
        QCOMPARE(configs.size(), count);
        const BridgeTopics topics(settings().prefix, settings().head);
        // The entity id Home Assistant is asked for: "<platform>.<object>", lower case, single
        // underscores between words.
        const QRegularExpression entityId(
            QStringLiteral("^%1\\.[a-z0-9]+(_[a-z0-9]+)*$").arg(component));
        for (const QJsonObject& config : configs) {
            for (const QString& key : required + QStringList{"unique_id", "default_entity_id",
                                                             "name", "device", "origin"})
                QVERIFY2(config.contains(key), qPrintable(component + u' ' + key));
            // Ignored since 2026.4, and a deprecation warning before.
            QVERIFY(!config.contains(u"object_id"));
            const QString suggested = config[QStringLiteral("default_entity_id")].toString();
            QVERIFY2(entityId.match(suggested).hasMatch(), qPrintable(suggested));
            QVERIFY(!config[QStringLiteral("device")][QStringLiteral("identifiers")]
                         .toArray()
                         .isEmpty());
            // Everything but the board's connection is there only while the board answers.
            const bool boardConnection =
                config[QStringLiteral("device_class")].toString() == u"connectivity";
            QCOMPARE(config.contains(u"availability_topic"), !boardConnection);
            if (!boardConnection)
                QCOMPARE(config[QStringLiteral("availability_topic")].toString(),
                         topics.availability());
            for (const char* key : {"state_topic", "command_topic"}) {
                const QString topic = config[QLatin1StringView(key)].toString();
                QVERIFY(topic.isEmpty() || !topics.local(topic).isEmpty());
            }
        }
    }

    void theOriginNamesThisProgram() {
        for (const auto& message : HomeAssistantDiscovery::messages(settings())) {
            const QJsonObject origin =
                QJsonDocument::fromJson(message.payload)[QStringLiteral("origin")].toObject();
            QCOMPARE(origin[QStringLiteral("name")].toString(),
                     QStringLiteral("Orvane Controller"));
            QVERIFY(QRegularExpression(QStringLiteral("^[0-9]+\\.[0-9]+$"))
                        .match(origin[QStringLiteral("sw_version")].toString())
                        .hasMatch());
            // Home Assistant checks it as a web address.
            QVERIFY(origin[QStringLiteral("support_url")].toString().startsWith(u"https://"));
        }
    }

    void goHomeSendsNodeZeroToTheGotoTopic() {
        const QJsonObject home = configsOf(QStringLiteral("button")).value(0);
        const BridgeTopics topics(settings().prefix, settings().head);
        QCOMPARE(home[QStringLiteral("command_topic")].toString(), topics.goTo());
        QCOMPARE(home[QStringLiteral("payload_press")].toString(), QStringLiteral("0"));
        QCOMPARE(home[QStringLiteral("name")].toString(), QStringLiteral("Go home"));
    }

    void theBoardConnectionIsTheHeadsAvailability() {
        const QList<QJsonObject> boards =
            configsOf(QStringLiteral("binary_sensor"), QStringLiteral("board"));
        QCOMPARE(boards.size(), 1);
        const QJsonObject& board = boards.first();
        const BridgeTopics topics(settings().prefix, settings().head);
        QCOMPARE(board[QStringLiteral("state_topic")].toString(), topics.availability());
        QCOMPARE(board[QStringLiteral("payload_on")].toString(), QStringLiteral("online"));
        QCOMPARE(board[QStringLiteral("payload_off")].toString(), QStringLiteral("offline"));
        QCOMPARE(board[QStringLiteral("device_class")].toString(), QStringLiteral("connectivity"));
        QCOMPARE(board[QStringLiteral("entity_category")].toString(), QStringLiteral("diagnostic"));
        QVERIFY(!board.contains(u"availability"));
    }

    void suggestedEntityIdsAreLowerCaseWordsOfTheHead() {
        BridgeSettings named = settings();
        named.prefix = QStringLiteral("Site-A/orvane");
        named.head = QStringLiteral("Front--Porch_");
        for (const auto& message : HomeAssistantDiscovery::messages(named)) {
            const QString suggested =
                QJsonDocument::fromJson(message.payload)[QStringLiteral("default_entity_id")]
                    .toString();
            QVERIFY2(suggested.section(u'.', 1).startsWith(u"site_a_orvane_front_porch_"),
                     qPrintable(suggested));
        }
    }

    // Each character an id cannot hold is one "_", also one outside the Basic Multilingual
    // Plane: the ids of a head stay what earlier versions published.
    void idsReplaceEachOtherCharacterByOneUnderscore() {
        BridgeSettings named = settings();
        named.prefix = QString::fromUtf8("Caf\xc3\xa9/\xf0\x9f\x8f\xa0");
        named.head = QStringLiteral("porch");
        const QJsonObject config =
            QJsonDocument::fromJson(HomeAssistantDiscovery::messages(named).first().payload)
                .object();
        QVERIFY2(config[QStringLiteral("unique_id")].toString().startsWith(u"Caf____porch_"),
                 qPrintable(config[QStringLiteral("unique_id")].toString()));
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

    // Names of the nodes the goto takes (0..12) become the options of a select beside the goto
    // number; a name an earlier node has gets its number, and the template gives each its node.
    void namedNodesArePresetsOfTheGoto() {
        BridgeSettings named = settings();
        named.nodeNames = {{0, QStringLiteral("Home \"base\"")},
                           {3, QStringLiteral("Gate")},
                           {11, QStringLiteral("Gate")},
                           {13, QStringLiteral("Sweep end")}};
        QList<QJsonObject> presets;
        for (const auto& message : HomeAssistantDiscovery::messages(named)) {
            if (message.topic.endsWith(u"/preset/config"))
                presets << QJsonDocument::fromJson(message.payload).object();
        }
        QCOMPARE(presets.size(), 1);
        const QJsonObject& preset = presets.first();
        QCOMPARE(preset[QStringLiteral("options")].toArray(),
                 (QJsonArray{"Home \"base\"", "Gate", "Gate (node 11)"}));
        const BridgeTopics topics(named.prefix, named.head);
        QCOMPARE(preset[QStringLiteral("command_topic")].toString(), topics.goTo());
        QCOMPARE(preset[QStringLiteral("command_template")].toString(),
                 QStringLiteral("{{ {\"Gate\":3,\"Gate (node 11)\":11,\"Home \\\"base\\\"\":0}"
                                "[value] }}"));
        QCOMPARE(HomeAssistantDiscovery::presetMessage(named)->payload,
                 QJsonDocument(preset).toJson(QJsonDocument::Compact));

        // Without a name the goto takes, there is no select, and its message removes one.
        named.nodeNames = {{13, QStringLiteral("Sweep end")}};
        QCOMPARE(HomeAssistantDiscovery::messages(named).size(),
                 HomeAssistantDiscovery::messages(settings()).size());
        const auto removal = HomeAssistantDiscovery::presetMessage(named);
        QVERIFY(removal && removal->payload.isEmpty());
        QVERIFY(removal->topic.endsWith(u"/select/site_orvane_porch/preset/config"));
    }

    void noDiscoveryPrefixMeansNoMessages() {
        BridgeSettings quiet = settings();
        quiet.discoveryPrefix.clear();
        QVERIFY(HomeAssistantDiscovery::messages(quiet).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDiscovery)
#include "tst_discovery.moc"
