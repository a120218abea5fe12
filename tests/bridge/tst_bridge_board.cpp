// What the headless bridge says of its board, against a real broker and orvane-board-sim on a
// pseudo-terminal: a lost board obeys nothing and is shown offline, a board that gave no state
// record at the start is locked until it does, and relays and the head position are published
// only as far as the program set them.

#include "MosquittoBroker.h"
#include "MqttWatcher.h"
#include "SimulatorProcess.h"
#include "bridge/BridgeConfigFile.h"
#include "bridge/HeadlessService.h"
#include "bridge/MqttBridge.h"
#include "link/Command.h"
#include "link/DeviceLink.h"
#include "mqttclient/MqttClient.h"
#include "platform/QtSerialPort.h"
#include "platform/SteadyClock.h"
#include "session/BoardSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Generous: these are not speed figures, only "it arrives" (a search takes up to 2 s, a start
// without a record 4 s).
constexpr int kArrivalMs = 8000;
const QString kUnknownPosition = QStringLiteral("{\"pan\":null,\"tilt\":null}");

// The simulator at a stable path joined to the broker by the headless service, in this process
// (as orvane-cli bridge joins them), so that the board can vanish and come back at that path.
struct BridgedBoard {
    BridgedBoard(const MosquittoBroker& broker, const QString& head)
        : m_broker(broker)
        , m_head(head)
        , base(QStringLiteral("orvane/%1/").arg(head)) {}

    ~BridgedBoard() {
        if (bridge)
            bridge->stop();
    }

    // Starts the simulator with `arguments` and its control `faults`, and opens its device.
    bool open(const QStringList& arguments = {}, const QStringList& faults = {}) {
        if (!simulator.start(QStringList{QStringLiteral("--link"), device} + arguments))
            return false;
        for (const QString& fault : faults)
            simulator.control(fault);
        port.setDevice(device);
        if (port.open() != PortOpenResult::Opened)
            return false;
        boardSession = std::make_unique<BoardSession>(port, clock);
        QObject::connect(&port, &QtSerialPort::bytesArrived, &boardSession->alarmArrivals(),
                         &AlarmArrivals::bytesArrived);
        session = std::make_unique<HeadlessService>(*boardSession);
        return true;
    }

    // What orvane-cli bridge does next: the bridge joined, then the session started.
    bool run(const QMap<int, QString>& nodeNames = {}) {
        BridgeSettings settings = *BridgeConfigFile::parse(m_broker.bridgeConfig(m_head)).settings;
        settings.nodeNames = nodeNames;
        bridge = std::make_unique<MqttBridge>(
            settings, session->head(), QStringLiteral("orvane-test-") + m_head, &MqttClient::make);
        session->head().announce();
        if (!bridge->start().isEmpty())
            return false;
        recordAtStart = session->start();
        return QTest::qWaitFor([this] { return bridge->state() == MqttClient::State::Connected; },
                               kArrivalMs);
    }

    bool publish(const QString& localTopic, const QByteArray& payload) {
        return m_broker.publish(base + localTopic, payload);
    }

    // A new subscriber's view of the retained message on `localTopic`, once it reads `value`
    // (or the last one seen when it never does).
    QString retained(const QString& localTopic, const QString& value = {}) {
        const QDeadlineTimer deadline(value.isNull() ? 0 : kArrivalMs);
        QString seen;
        do {
            MqttWatcher watcher;
            if (!watcher.start(m_broker.port(), base + localTopic))
                return {};
            seen = watcher.waitForStart(QStringLiteral("1 "), 1000).section(QLatin1Char(' '), 2);
        } while (!value.isNull() && seen != value && !deadline.hasExpired());
        return seen;
    }

    const MosquittoBroker& m_broker;
    QString m_head;
    QString base;
    QTemporaryDir dir;
    QString device = dir.filePath(QStringLiteral("board"));
    SimulatorProcess simulator;
    QtSerialPort port;
    SteadyClock clock;
    std::unique_ptr<BoardSession> boardSession;
    std::unique_ptr<HeadlessService> session;
    std::unique_ptr<MqttBridge> bridge;
    bool recordAtStart = false;
};

} // namespace

class TestBridgeBoard : public QObject {
    Q_OBJECT

private:
    MosquittoBroker m_broker;

private slots:
    void initTestCase() { QVERIFY(m_broker.start()); }

    void alarmIsPublishedAsItsReportArrivesWithoutWaitingForThePoll() {
        BridgedBoard board(m_broker, QStringLiteral("arrival"));
        QVERIFY(board.open());
        QVERIFY(board.run());
        MqttWatcher watcher;
        QVERIFY(watcher.start(m_broker.port(), board.base + QStringLiteral("alarm/3")));
        // The bridge's OFF, retained or (when the watcher was there first) live.
        const QString off = board.base + QStringLiteral("alarm/3 OFF");
        QTRY_VERIFY_WITH_TIMEOUT(watcher.lines().contains(QStringLiteral("1 ") + off) ||
                                     watcher.lines().contains(QStringLiteral("0 ") + off),
                                 kArrivalMs);
        // From here on no poll reads the port: only the report's arrival can publish it.
        board.boardSession->alarmPoll().pause();
        board.simulator.control(QStringLiteral("pir 3 on"));
        QVERIFY(watcher.waitFor(QStringLiteral("0 %1alarm/3 ON").arg(board.base), kArrivalMs));
        // The display is the poll's: it has not begun.
        QVERIFY(board.boardSession->state().isAlarmClear());

        // The poll still reads the report the arrival told of, and its first quiet poll ends it.
        board.boardSession->alarmPoll().poll();
        QVERIFY(!board.boardSession->state().isAlarmClear());
        board.simulator.control(QStringLiteral("pir 3 off"));
        QTest::qWait(300); // the reports sent before the switch are on the line by now
        board.boardSession->alarmPoll().poll();
        board.boardSession->alarmPoll().poll();
        QVERIFY(board.boardSession->state().isAlarmClear());
        QVERIFY(watcher.waitFor(QStringLiteral("0 %1alarm/3 OFF").arg(board.base), kArrivalMs));
    }

    void lostBoardObeysNothingIsShownOfflineAndComesBackUnknown() {
        BridgedBoard board(m_broker, QStringLiteral("shed"));
        QVERIFY(board.open());
        QVERIFY(board.run());
        QCOMPARE(board.retained(QStringLiteral("availability"), QStringLiteral("online")),
                 QStringLiteral("online"));
        QVERIFY(board.publish(QStringLiteral("relay/1/set"), "ON"));
        QCOMPARE(board.retained(QStringLiteral("relay/1"), QStringLiteral("ON")),
                 QStringLiteral("ON"));
        QVERIFY(board.publish(QStringLiteral("goto"), "2"));
        const QString atNode2 = QStringLiteral("{\"pan\":176,\"tilt\":80}");
        QCOMPARE(board.retained(QStringLiteral("position"), atNode2), atNode2);

        MqttWatcher watcher;
        QVERIFY(watcher.start(m_broker.port(), board.base + QStringLiteral("#")));
        board.simulator.control(QStringLiteral("hangup"));
        QVERIFY(board.simulator.waitForExit(kArrivalMs));
        QVERIFY(watcher.waitFor(QStringLiteral("0 %1availability offline").arg(board.base),
                                kArrivalMs));
        QVERIFY(watcher.waitFor(QStringLiteral("0 %1relay/1 None").arg(board.base), kArrivalMs));
        QVERIFY(watcher.waitFor(QStringLiteral("0 %1position %2").arg(board.base, kUnknownPosition),
                                kArrivalMs));

        QVERIFY(board.publish(QStringLiteral("goto"), "3"));
        QVERIFY(board.publish(QStringLiteral("relay/1/set"), "ON"));
        QVERIFY(board.publish(QStringLiteral("mode/set"), "2"));
        for (const char* command : {"goto 3", "relay 1 ON", "mode 2"})
            QVERIFY2(watcher.waitFor(QStringLiteral("0 %1refused %2: refused: the board is "
                                                    "disconnected")
                                         .arg(board.base, QLatin1StringView(command)),
                                     kArrivalMs),
                     qPrintable(watcher.lines().join(u'\n')));
        // Nothing was claimed for them.
        const QStringList claims = watcher.lines().filter(QRegularExpression(
            QStringLiteral("^0 %1(relay/1 ON|mode |position \\{\"pan\":\\d)").arg(board.base)));
        QVERIFY2(claims.isEmpty(), qPrintable(claims.join(u'\n')));

        // The board comes back: online again, its relays and head unknown until set.
        SimulatorProcess returned;
        QVERIFY(returned.start({QStringLiteral("--link"), board.device}));
        QVERIFY(
            watcher.waitFor(QStringLiteral("0 %1availability online").arg(board.base), kArrivalMs));
        QCOMPARE(board.retained(QStringLiteral("relay/1")), QStringLiteral("None"));
        QCOMPARE(board.retained(QStringLiteral("position")), kUnknownPosition);
        QCOMPARE(board.retained(QStringLiteral("mode")), QStringLiteral("Direct Control"));
        QCOMPARE(returned.control(QStringLiteral("received")).remove(QStringLiteral(" Q")),
                 QStringLiteral("received:"));
        QVERIFY(board.publish(QStringLiteral("goto"), "2"));
        QCOMPARE(board.retained(QStringLiteral("position"), atNode2), atNode2);
        returned.stop();
    }

    // Named nodes reach the broker as a select of presets beside the goto number. Choosing a
    // name sends what its command template makes of it (as Home Assistant renders it: the
    // node's number) to the goto topic, and the head goes there; a new name is published at
    // once, and without names the select is removed.
    void namedNodesArePresetsThatTakeTheHeadThere() {
        BridgedBoard board(m_broker, QStringLiteral("porch"));
        QVERIFY(board.open());
        const QString preset = QStringLiteral("homeassistant/select/orvane_porch/preset/config");
        MqttWatcher watcher;
        QVERIFY(watcher.start(m_broker.port(), preset));
        QVERIFY(board.run({{2, QStringLiteral("Gate")}, {13, QStringLiteral("Sweep end")}}));
        const QString line = watcher.waitForStart(QStringLiteral("0 %1 ").arg(preset), kArrivalMs);
        const QJsonObject config = QJsonDocument::fromJson(line.section(u' ', 2).toUtf8()).object();
        QCOMPARE(config[QStringLiteral("options")].toArray(), QJsonArray{QStringLiteral("Gate")});
        QCOMPARE(config[QStringLiteral("command_topic")].toString(),
                 board.base + QStringLiteral("goto"));
        QString rendered = config[QStringLiteral("command_template")].toString();
        QVERIFY2(rendered.startsWith(u"{{ ") && rendered.endsWith(u"[value] }}"),
                 qPrintable(rendered));
        rendered = rendered.mid(3, rendered.size() - 3 - 10);
        const int node =
            QJsonDocument::fromJson(rendered.toUtf8())[QStringLiteral("Gate")].toInt(-1);
        QCOMPARE(node, 2);
        QCOMPARE(board.retained(QStringLiteral("availability"), QStringLiteral("online")),
                 QStringLiteral("online"));
        QVERIFY(board.publish(QStringLiteral("goto"), QByteArray::number(node)));
        const QString atNode2 = QStringLiteral("{\"pan\":176,\"tilt\":80}");
        QCOMPARE(board.retained(QStringLiteral("position"), atNode2), atNode2);

        board.bridge->setNodeNames({{2, QStringLiteral("Gate")}, {4, QStringLiteral("Door")}});
        QTRY_VERIFY_WITH_TIMEOUT(
            watcher.lines().filter(QStringLiteral("\"options\":[\"Gate\",\"Door\"]")).size() == 1,
            kArrivalMs);
        board.bridge->setNodeNames({});
        QVERIFY(watcher.waitFor(QStringLiteral("0 %1").arg(preset), kArrivalMs));
    }

    void boardWithoutARecordAtTheStartIsLockedUntilItSendsOne_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("silent") << "silent";
        QTest::newRow("short record") << "short-record";
    }

    void boardWithoutARecordAtTheStartIsLockedUntilItSendsOne() {
        QFETCH(QString, fault);
        BridgedBoard board(m_broker, QStringLiteral("gate"));
        QVERIFY(board.open({QStringLiteral("--mode"), QStringLiteral("2")},
                           {fault + QStringLiteral(" on")}));
        QVERIFY(board.run());
        QVERIFY(!board.recordAtStart);
        QCOMPARE(board.retained(QStringLiteral("availability"), QStringLiteral("offline")),
                 QStringLiteral("offline"));
        QCOMPARE(board.retained(QStringLiteral("mode")), QStringLiteral("None"));

        MqttWatcher refused;
        QVERIFY(refused.start(m_broker.port(), board.base + QStringLiteral("refused")));
        board.simulator.control(QStringLiteral("received"));
        QVERIFY(board.publish(QStringLiteral("goto"), "4"));
        QVERIFY(
            refused.waitFor(QStringLiteral("0 %1refused goto 4: refused: the board is disconnected")
                                .arg(board.base),
                            kArrivalMs));

        // Once a whole record comes, the mode is known and locks the goto.
        board.simulator.control(fault + QStringLiteral(" off"));
        QCOMPARE(board.retained(QStringLiteral("availability"), QStringLiteral("online")),
                 QStringLiteral("online"));
        QCOMPARE(board.retained(QStringLiteral("mode")), QStringLiteral("Sweeping Motion"));
        QVERIFY(board.publish(QStringLiteral("goto"), "4"));
        QVERIFY(refused.waitFor(QStringLiteral("0 %1refused goto 4: refused: the board runs the "
                                               "head in Sweeping Motion")
                                    .arg(board.base),
                                kArrivalMs));
        const QString received = board.simulator.control(QStringLiteral("received"));
        QVERIFY2(!received.contains(u"G"), qPrintable(received));
    }

    void relaysAndPositionAreOnlyWhatTheProgramSet() {
        BridgedBoard board(m_broker, QStringLiteral("porch"));
        QVERIFY(board.open());
        // Left on by an earlier program: the state record does not tell.
        board.boardSession->link().SendCommand(Command::relay(1, true));
        QVERIFY(board.simulator.state().join(u'\n').contains(u"relays on off"));
        QVERIFY(board.run());
        QVERIFY(board.recordAtStart);
        QCOMPARE(board.retained(QStringLiteral("availability"), QStringLiteral("online")),
                 QStringLiteral("online"));
        QCOMPARE(board.retained(QStringLiteral("relay/1")), QStringLiteral("None"));
        QCOMPARE(board.retained(QStringLiteral("relay/2")), QStringLiteral("None"));
        QCOMPARE(board.retained(QStringLiteral("position")), kUnknownPosition);

        // A set is sent whatever the program believed, every time.
        board.simulator.control(QStringLiteral("received")); // forgets what came so far
        QVERIFY(board.publish(QStringLiteral("relay/1/set"), "OFF"));
        QCOMPARE(board.retained(QStringLiteral("relay/1"), QStringLiteral("OFF")),
                 QStringLiteral("OFF"));
        QVERIFY(board.simulator.state().join(u'\n').contains(u"relays off off"));
        QCOMPARE(board.simulator.control(QStringLiteral("received")),
                 QStringLiteral("received: C0"));
        QVERIFY(board.publish(QStringLiteral("relay/1/set"), "OFF"));
        QString received;
        QTRY_VERIFY_WITH_TIMEOUT(
            (received += board.simulator.control(QStringLiteral("received"))).contains(u"C0"),
            kArrivalMs);
    }
};

QTEST_GUILESS_MAIN(TestBridgeBoard)
#include "tst_bridge_board.moc"
