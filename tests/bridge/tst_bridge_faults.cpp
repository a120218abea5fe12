// The bridge's connection faults against a real broker: a broker that is down at the start, and
// TLS, where only a broker whose certificate the configured authority signed is joined.

#include "MosquittoBroker.h"
#include "MqttWatcher.h"
#include "bridge/BridgeConfigFile.h"
#include "bridge/HeadlessSession.h"
#include "bridge/MqttBridge.h"
#include "link/DeviceLink.h"
#include "platform/QtSerialPort.h"
#include "platform/SteadyClock.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kArrivalMs = 5000;

// A bridge whose head has no board: the connection is all these tests look at.
struct BridgeWithoutBoard {
    explicit BridgeWithoutBoard(const BridgeSettings& settings)
        : link(port, clock)
        , session(link)
        , bridge(settings, session.head()) {}

    QtSerialPort port;
    SteadyClock clock;
    DeviceLink link;
    HeadlessSession session;
    MqttBridge bridge;
};

BridgeSettings settingsFor(const MosquittoBroker& broker, const QString& head) {
    return *BridgeConfigFile::parse(broker.bridgeConfig(head)).settings;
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

    void unreadableTlsFilesAreReportedBeforeConnecting() {
        MosquittoBroker broker;
        BridgeSettings settings;
        settings.caFile = QStringLiteral("/nonexistent/ca.pem");
        BridgeWithoutBoard running(settings);
        QCOMPARE(running.bridge.start(),
                 QStringLiteral("the CA file /nonexistent/ca.pem cannot be read"));
        QCOMPARE(running.bridge.state(), MqttClient::State::Stopped);
    }
};

QTEST_GUILESS_MAIN(TestBridgeFaults)
#include "tst_bridge_faults.moc"
