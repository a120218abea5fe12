// The bridge's connection and its holds against a real broker: a broker that is down at the
// start, one that accepts and never answers, plain MQTT sent to a TLS port, and TLS, where only
// a broker whose certificate the configured authority signed is joined; commands kept for the
// bridge while it was away, payloads larger than any command, two bridges given one head and
// two bridges of one computer whose devices are links of one name.

#include "MosquittoBroker.h"
#include "MqttWatcher.h"
#include "bridge/AbstractRemoteHead.h"
#include "bridge/BridgeClientId.h"
#include "bridge/BridgeConfigFile.h"
#include "bridge/HeadlessService.h"
#include "bridge/MqttBridge.h"
#include "mqttclient/MqttClient.h"
#include "platform/EventPump.h"
#include "platform/QtSerialPort.h"
#include "platform/SteadyClock.h"
#include "session/BoardSession.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kArrivalMs = 5000;

// A bridge whose head has no board: the connection is all these tests look at.
struct BridgeWithoutBoard {
    explicit BridgeWithoutBoard(const BridgeSettings& settings,
                                const QString& clientId = QStringLiteral("orvane-test-ttyS9"))
        : board(port, clock)
        , session(board)
        , bridge(settings, session.head(), clientId, &MqttClient::make) {}

    QtSerialPort port;
    SteadyClock clock;
    BoardSession board;
    HeadlessService session;
    MqttBridge bridge;
};

BridgeSettings settingsFor(const MosquittoBroker& broker, const QString& head) {
    return *BridgeConfigFile::parse(broker.bridgeConfig(head)).settings;
}

// A head that obeys every command and counts them.
class CountingHead final : public AbstractRemoteHead {
public:
    std::optional<QString> goToNode(int) override {
        ++commands;
        return std::nullopt;
    }
    std::optional<QString> setRelay(int, bool) override {
        ++commands;
        return std::nullopt;
    }
    std::optional<QString> setMode(int) override {
        ++commands;
        return std::nullopt;
    }
    bool isBoardAvailable() const override { return true; }
    int commands = 0;
};

// A bridge for a counting head under a client id of its own.
struct CountingBridge {
    CountingBridge(const BridgeSettings& settings, const QString& clientId)
        : bridge(settings, head, clientId, &MqttClient::make)
        , states(&bridge, &MqttBridge::stateChanged) {}

    bool joins() {
        return bridge.start().isEmpty() &&
               QTest::qWaitFor(
                   [this] { return bridge.state() == MqttClient::State::Connected; },
                   kArrivalMs +
                       int(std::chrono::milliseconds(MqttClient::kOwnerAnswerWait).count()));
    }

    CountingHead head;
    MqttBridge bridge;
    QSignalSpy states;
};

// The retained message on `topic`, as a new subscriber sees it; empty when there is none.
QString retainedOn(const MosquittoBroker& broker, const QString& topic) {
    MqttWatcher watcher;
    if (!watcher.start(broker.port(), topic))
        return {};
    return watcher.waitForStart(QStringLiteral("1 "), 1000).section(QLatin1Char(' '), 2);
}

} // namespace

class TestBridgeFaults : public QObject {
    Q_OBJECT

private slots:
    void brokerDownAtTheStartIsJoinedOnceItComesUp() {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        broker.kill();
        BridgeWithoutBoard running(settingsFor(broker, QStringLiteral("shed")));
        QCOMPARE(running.bridge.start(), QString());
        QCOMPARE(running.bridge.state(), MqttClient::State::Connecting);
        QTest::qWait(1500); // at least one failed attempt
        QVERIFY(broker.restart());
        QTRY_COMPARE_WITH_TIMEOUT(running.bridge.state(), MqttClient::State::Connected,
                                  int(std::chrono::milliseconds(MqttClient::kLastRetry).count()));
        // Joined: the availability it published says the board, which is not there.
        MqttWatcher availability;
        QVERIFY(availability.start(broker.port(), QStringLiteral("orvane/shed/availability")));
        QVERIFY(
            availability.waitFor(QStringLiteral("1 orvane/shed/availability offline"), kArrivalMs));
        running.bridge.stop();
    }

    void tlsJoinsOnlyABrokerSignedByTheConfiguredAuthority_data() {
        QTest::addColumn<bool>("brokerUsesTls");
        QTest::addColumn<bool>("ownAuthority");
        QTest::addColumn<bool>("joined");
        QTest::newRow("signed by it") << true << true << true;
        QTest::newRow("signed by another") << true << false << false;
        QTest::newRow("broker without TLS") << false << true << false;
    }

    void tlsJoinsOnlyABrokerSignedByTheConfiguredAuthority() {
        QFETCH(bool, brokerUsesTls);
        QFETCH(bool, ownAuthority);
        QFETCH(bool, joined);
        MosquittoBroker broker;
        QVERIFY(broker.start(brokerUsesTls ? MosquittoBroker::Transport::Tls
                                           : MosquittoBroker::Transport::Plain));
        QTemporaryDir other;
        QVERIFY(MosquittoBroker::makeCertificateAuthority(other.path()));
        BridgeSettings settings = settingsFor(broker, QStringLiteral("gate"));
        settings.caFile = brokerUsesTls && ownAuthority ? broker.caFile()
                                                        : other.filePath(QStringLiteral("ca.pem"));
        BridgeWithoutBoard running(settings);
        QSignalSpy states(&running.bridge, &MqttBridge::stateChanged);
        QCOMPARE(running.bridge.start(), QString());
        const auto expected = joined ? MqttClient::State::Connected : MqttClient::State::Refused;
        QTRY_COMPARE_WITH_TIMEOUT(running.bridge.state(), expected, kArrivalMs);
        if (!joined) {
            // Refused for good: still not joined after the next attempts.
            QTest::qWait(2500);
            QCOMPARE(running.bridge.state(), MqttClient::State::Refused);
            QVERIFY(!states.last().at(1).toString().isEmpty());
        }
        running.bridge.stop();
    }

    void aBrokerThatNeverAnswersIsGivenUpWithTheReason() {
        // The kernel completes the connection; nobody ever reads from it.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        BridgeSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = silent.serverPort();
        BridgeWithoutBoard running(settings);
        QSignalSpy states(&running.bridge, &MqttBridge::stateChanged);
        QCOMPARE(running.bridge.start(), QString());
        const QString reason = QStringLiteral("no answer from 127.0.0.1:%1 within 10 s of "
                                              "connecting")
                                   .arg(silent.serverPort());
        const auto said = [&states, &reason] {
            for (const QList<QVariant>& state : std::as_const(states))
                if (state.at(1).toString().startsWith(reason))
                    return true;
            return false;
        };
        const auto bound = std::chrono::milliseconds(MqttClient::kHandshakeTimeout).count();
        QTRY_VERIFY_WITH_TIMEOUT(said(), int(bound) + kArrivalMs);
        QCOMPARE(running.bridge.state(), MqttClient::State::Connecting);
        running.bridge.stop();
    }

    // Nothing listens on the port: said at once, with or without TLS, and tried again.
    void aClosedPortIsToldAsRefused_data() {
        QTest::addColumn<bool>("tls");
        QTest::newRow("plain") << false;
        QTest::newRow("TLS") << true;
    }

    void aClosedPortIsToldAsRefused() {
        QFETCH(bool, tls);
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        BridgeSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = closed.serverPort();
        closed.close();
        QTemporaryDir authority;
        if (tls) {
            QVERIFY(MosquittoBroker::makeCertificateAuthority(authority.path()));
            settings.caFile = authority.filePath(QStringLiteral("ca.pem"));
        }
        BridgeWithoutBoard running(settings);
        QSignalSpy states(&running.bridge, &MqttBridge::stateChanged);
        QCOMPARE(running.bridge.start(), QString());
        // Well within the 10 s after which a silent broker is given up.
        QTRY_VERIFY_WITH_TIMEOUT(states.size() >= 2, 2000);
        const QString detail = states.at(1).at(1).toString();
        QVERIFY2(detail.contains(QStringLiteral("Connection refused")), qPrintable(detail));
        QCOMPARE(running.bridge.state(), MqttClient::State::Connecting);
        running.bridge.stop();
    }

    void plainMqttToATlsPortSaysWhyItIsNotJoined() {
        MosquittoBroker broker;
        QVERIFY(broker.start(MosquittoBroker::Transport::Tls));
        BridgeSettings settings = settingsFor(broker, QStringLiteral("gate"));
        BridgeWithoutBoard running(settings);
        QSignalSpy states(&running.bridge, &MqttBridge::stateChanged);
        QCOMPARE(running.bridge.start(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(states.size() >= 2, kArrivalMs);
        const QString detail = states.at(1).at(1).toString();
        QVERIFY2(detail.contains(QStringLiteral("closed the connection before accepting it")) &&
                     detail.contains(u"ca_file"),
                 qPrintable(detail));
        QVERIFY(running.bridge.state() != MqttClient::State::Connected);
        running.bridge.stop();
    }

    void commandsKeptWhileTheBridgeWasAwayAreNotCarriedOut() {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        const BridgeSettings settings = settingsFor(broker, QStringLiteral("hall"));
        const QString id = QStringLiteral("orvane-test-ttyUSB0");
        {
            // Its session is known to the broker: commands for it could be kept.
            CountingBridge first(settings, id);
            QVERIFY(first.joins());
            first.bridge.stop();
        }
        QByteArray gotos;
        for (int i = 0; i < 200; ++i)
            gotos += QByteArray::number(i % 13) + '\n';
        QVERIFY(broker.publish(QStringLiteral("orvane/hall/goto"), gotos,
                               MosquittoBroker::Publish::PerLine, 1));
        CountingBridge next(settings, id);
        QVERIFY(next.joins());
        QTest::qWait(1000);
        QCOMPARE(next.head.commands, 0);
        // What is sent now is carried out.
        QVERIFY(broker.publish(QStringLiteral("orvane/hall/goto"), "4",
                               MosquittoBroker::Publish::Once, 1));
        QTRY_COMPARE_WITH_TIMEOUT(next.head.commands, 1, kArrivalMs);
        next.bridge.stop();
    }

    // The window's link keeps handling posted events while it waits for the board; a command
    // handed over then waits for the exchange to end instead of cutting into it.
    void aCommandArrivingWhileTheLinkWaitsIsCarriedOutAfterTheWait() {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        CountingBridge bridge(settingsFor(broker, QStringLiteral("hall")),
                              QStringLiteral("orvane-test-ttyUSB0"));
        QVERIFY(bridge.joins());
        EventPump pump;
        SteadyClock clock;
        clock.setEventPump(&pump);

        QVERIFY(broker.publish(QStringLiteral("orvane/hall/goto"), "4",
                               MosquittoBroker::Publish::Once, 1));
        clock.sleepFor(std::chrono::milliseconds(1500));

        QCOMPARE(bridge.head.commands, 0);
        QTRY_COMPARE_WITH_TIMEOUT(bridge.head.commands, 1, 1000);
        bridge.bridge.stop();
    }

    void payloadsLargerThanAnyCommandAreRefusedBeforeTheyAreQueued() {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        const BridgeSettings settings = settingsFor(broker, QStringLiteral("loft"));
        // The client alone: nothing takes from its queue, so whatever it queued stays there.
        const BridgeTopics topics(settings.prefix, settings.head);
        CommandQueue queue(64);
        MqttClient client(settings, topics, QStringLiteral("orvane-test-ttyS1"), queue);
        QCOMPARE(client.start(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(
            client.state(), MqttClient::State::Connected,
            kArrivalMs + int(std::chrono::milliseconds(MqttClient::kOwnerAnswerWait).count()));
        MqttWatcher refused;
        QVERIFY(refused.start(broker.port(), topics.refused()));
        const QByteArray large(1024 * 1024, '7');
        for (const char* topic : {"goto", "mode/set", "relay/1/set"})
            QVERIFY(broker.publish(topics.head() + u'/' + QLatin1StringView(topic), large));
        QVERIFY(broker.publish(topics.goTo(), QByteArray("Sweeping Motion!")));
        QVERIFY(broker.publish(topics.goTo(), QByteArray("Sweeping Motion")));
        for (const char* topic : {"goto", "mode/set", "relay/1/set"})
            QVERIFY2(refused.waitFor(QStringLiteral("0 %1 %2: 1048576 bytes, longer than any "
                                                    "command (15 at most), not carried out")
                                         .arg(topics.refused(), QLatin1StringView(topic)),
                                     kArrivalMs),
                     qPrintable(refused.lines().join(u'\n')));
        QVERIFY(refused.waitFor(QStringLiteral("0 %1 goto: 16 bytes, longer than any command (15 "
                                               "at most), not carried out")
                                    .arg(topics.refused()),
                                kArrivalMs));
        // Only the payload of a command's length was queued (and refused later, by the head).
        QCOMPARE(queue.size(), 1u);
        QCOMPARE(queue.pop()->payload, QByteArray("Sweeping Motion"));
        QCOMPARE(client.oversizeCount(), 4u);
        client.stop();
    }

    void aSecondBridgeForAHeldHeadGivesWayAndTheFirstKeepsIt() {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        const BridgeSettings settings = settingsFor(broker, QStringLiteral("porch"));
        CountingBridge first(settings, QStringLiteral("orvane-hostb-ttyUSB0"));
        QVERIFY(first.joins());
        const qsizetype firstStates = first.states.size();
        // Another computer, the same head name; its id is the smaller one, which does not
        // matter: the head is held.
        CountingBridge second(settings, QStringLiteral("orvane-hosta-ttyUSB0"));
        QCOMPARE(second.bridge.start(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(second.bridge.state(), MqttClient::State::HeldByOther,
                                  kArrivalMs);
        QCOMPARE(second.states.last().at(1).toString(),
                 QStringLiteral("orvane/porch is held by another bridge, orvane-hostb-ttyUSB0: "
                                "not joining (each board needs a head name of its own)"));
        // No fight: the first stays joined and alone, and takes the commands.
        QTest::qWait(2000);
        QCOMPARE(second.bridge.state(), MqttClient::State::HeldByOther);
        QCOMPARE(first.bridge.state(), MqttClient::State::Connected);
        QCOMPARE(first.states.size(), firstStates);
        QCOMPARE(retainedOn(broker, QStringLiteral("orvane/porch/owner")),
                 QStringLiteral("orvane-hostb-ttyUSB0"));
        QCOMPARE(retainedOn(broker, QStringLiteral("orvane/porch/availability")),
                 QStringLiteral("online"));
        QVERIFY(broker.publish(QStringLiteral("orvane/porch/goto"), "1"));
        QTRY_COMPARE_WITH_TIMEOUT(first.head.commands, 1, kArrivalMs);
        QCOMPARE(second.head.commands, 0);
        // Giving way said nothing on the head's topics: the first's "online" stays.
        second.bridge.stop();
        QCOMPARE(retainedOn(broker, QStringLiteral("orvane/porch/availability")),
                 QStringLiteral("online"));
        first.bridge.stop();
    }

    void aCrashedOwnerIsTakenOverAndAStoppedOneLeavesTheHeadFree() {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        const BridgeSettings settings = settingsFor(broker, QStringLiteral("yard"));
        // What a bridge killed without a word leaves behind (its will said "offline").
        QVERIFY(broker.publish(QStringLiteral("orvane/yard/owner"), "orvane-gone-ttyUSB0",
                               MosquittoBroker::Publish::Retained));
        CountingBridge successor(settings, QStringLiteral("orvane-next-ttyUSB0"));
        QVERIFY(successor.joins());
        QCOMPARE(retainedOn(broker, QStringLiteral("orvane/yard/owner")),
                 QStringLiteral("orvane-next-ttyUSB0"));
        successor.bridge.stop();
        QCOMPARE(retainedOn(broker, QStringLiteral("orvane/yard/owner")), QString());
        QCOMPARE(retainedOn(broker, QStringLiteral("orvane/yard/availability")),
                 QStringLiteral("offline"));
    }

    // The window on a port that is a link ".../t1/board" and a service on ".../fb1/board",
    // each for a head of its own: two connections that stay up side by side.
    void bridgesOfTwoBoardsReachedByLinksOfOneNameKeepTheirConnections() {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        QTemporaryDir dir;
        QDir folder(dir.path());
        QStringList links;
        for (const QString& board : {QStringLiteral("t1"), QStringLiteral("fb1")}) {
            QFile device(dir.filePath(board + QStringLiteral("-device")));
            QVERIFY(folder.mkdir(board) && device.open(QIODevice::WriteOnly));
            links << dir.filePath(board + QStringLiteral("/board"));
            QVERIFY(QFile::link(device.fileName(), links.last()));
        }
        CountingBridge window(settingsFor(broker, QStringLiteral("porch")),
                              BridgeClientId::forDevice(links[0], QStringLiteral("porch")));
        CountingBridge service(settingsFor(broker, QStringLiteral("gate")),
                               BridgeClientId::forDevice(links[1], QStringLiteral("gate")));
        QVERIFY(window.joins());
        QVERIFY(service.joins());
        MqttWatcher availability;
        QVERIFY(availability.start(broker.port(), QStringLiteral("orvane/+/availability")));
        const qsizetype windowStates = window.states.size();
        const qsizetype serviceStates = service.states.size();
        // A broker drops the older of two clients with one id; each would come back after the
        // first retry (1 s) and drop the other.
        QTest::qWait(int(std::chrono::milliseconds(MqttClient::kFirstRetry).count()) * 3);
        QCOMPARE(window.states.size(), windowStates);
        QCOMPARE(service.states.size(), serviceStates);
        QCOMPARE(window.bridge.state(), MqttClient::State::Connected);
        QCOMPARE(service.bridge.state(), MqttClient::State::Connected);
        QVERIFY2(!availability.lines().join(u'\n').contains(u"offline"),
                 qPrintable(availability.lines().join(u'\n')));
        window.bridge.stop();
        service.bridge.stop();
    }

    void twoBridgesStartingTogetherLeaveOneHolder() {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        const BridgeSettings settings = settingsFor(broker, QStringLiteral("gate"));
        CountingBridge one(settings, QStringLiteral("orvane-one-ttyUSB0"));
        CountingBridge two(settings, QStringLiteral("orvane-two-ttyUSB0"));
        QCOMPARE(one.bridge.start(), QString());
        QCOMPARE(two.bridge.start(), QString());
        const auto settled = [&] {
            const auto a = one.bridge.state();
            const auto b = two.bridge.state();
            return (a == MqttClient::State::Connected && b == MqttClient::State::HeldByOther) ||
                   (b == MqttClient::State::Connected && a == MqttClient::State::HeldByOther);
        };
        QTRY_VERIFY_WITH_TIMEOUT(settled(), kArrivalMs * 2);
        QTest::qWait(1000);
        QVERIFY(settled());
        CountingBridge& holder = one.bridge.state() == MqttClient::State::Connected ? one : two;
        QCOMPARE(retainedOn(broker, QStringLiteral("orvane/gate/owner")),
                 holder.bridge.client().clientId());
        QCOMPARE(retainedOn(broker, QStringLiteral("orvane/gate/availability")),
                 QStringLiteral("online"));
        one.bridge.stop();
        two.bridge.stop();
    }

    // A bridge killed while it asked who holds the head leaves its last will, "offline", on
    // the head's availability; so may one that gave way, when the broker lost its goodbye. The
    // holder's board still answers: the holder says so again.
    void aRivalsLastWillOnAHeldHeadIsPutRight() {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        CountingBridge holder(settingsFor(broker, QStringLiteral("gate")),
                              QStringLiteral("orvane-one-ttyUSB0"));
        QVERIFY(holder.joins());
        QProcess rival;
        rival.start(QStringLiteral("mosquitto_sub"),
                    {QStringLiteral("-p"), QString::number(broker.port()), QStringLiteral("-u"),
                     QLatin1StringView(MosquittoBroker::kUser), QStringLiteral("-P"),
                     QLatin1StringView(MosquittoBroker::kPassword), QStringLiteral("-i"),
                     QStringLiteral("orvane-two-ttyUSB0"), QStringLiteral("--will-topic"),
                     QStringLiteral("orvane/gate/availability"), QStringLiteral("--will-payload"),
                     QStringLiteral("offline"), QStringLiteral("--will-retain"),
                     QStringLiteral("--will-qos"), QStringLiteral("1"), QStringLiteral("-t"),
                     QStringLiteral("orvane/gate/owner")});
        // Connected once it has the retained owner.
        QVERIFY(rival.waitForReadyRead(kArrivalMs));
        MqttWatcher availability;
        QVERIFY(availability.start(broker.port(), QStringLiteral("orvane/gate/availability")));
        QVERIFY(
            availability.waitFor(QStringLiteral("1 orvane/gate/availability online"), kArrivalMs));
        rival.kill();
        QVERIFY(rival.waitForFinished(kArrivalMs));
        QVERIFY(
            availability.waitFor(QStringLiteral("0 orvane/gate/availability offline"), kArrivalMs));
        QVERIFY2(
            availability.waitFor(QStringLiteral("0 orvane/gate/availability online"), kArrivalMs),
            qPrintable(availability.lines().join(u'\n')));
        QCOMPARE(retainedOn(broker, QStringLiteral("orvane/gate/availability")),
                 QStringLiteral("online"));
        // Answering settles: nothing more is published.
        QTest::qWait(500);
        QCOMPARE(availability.lines().size(), 3);
        holder.bridge.stop();
    }

    void settingsThatCannotBeUsedAreReportedBeforeConnecting_data() {
        QTest::addColumn<QString>("caFile");
        QTest::addColumn<int>("passwordBytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("unreadable CA file")
            << "/nonexistent/ca.pem" << 8 << "the CA file /nonexistent/ca.pem cannot be read";
        // The library would cut it to its 16-bit length and break the handshake.
        QTest::newRow("password longer than MQTT carries")
            << "" << 70 * 1024 << "the user name and the password must each be at most 65535 bytes";
    }

    void settingsThatCannotBeUsedAreReportedBeforeConnecting() {
        QFETCH(QString, caFile);
        QFETCH(int, passwordBytes);
        QFETCH(QString, error);
        BridgeSettings settings;
        settings.caFile = caFile;
        settings.username = QStringLiteral("porch");
        settings.password = QString(passwordBytes, u'p');
        BridgeWithoutBoard running(settings);
        QCOMPARE(running.bridge.start(), error);
        QCOMPARE(running.bridge.state(), MqttClient::State::Stopped);
    }
};

QTEST_GUILESS_MAIN(TestBridgeFaults)
#include "tst_bridge_faults.moc"
