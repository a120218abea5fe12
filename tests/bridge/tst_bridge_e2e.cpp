// The MQTT bridge end to end: Debian's mosquitto on a loopback port, orvane-board-sim on a
// pseudo-terminal and `orvane-cli bridge` between them; alarms, commands, the operator's locks,
// refusals, a broker restart, a flood of commands, a wrong password, a second service for the
// same head, mistakes that end the service (with their exit codes) and SIGTERM.

#include "MosquittoBroker.h"
#include "MqttWatcher.h"
#include "SerialLockFile.h"
#include "SimulatorProcess.h"
#include "bridge/BridgeClientId.h"
#include "bridge/BridgeConfigFile.h"
#include "bridge/HeadlessService.h"
#include "bridge/MqttBridge.h"
#include "mqttclient/MqttClient.h"
#include "platform/QtSerialPort.h"
#include "platform/SteadyClock.h"
#include "session/BoardSession.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Checks the bridge from the outside: stimuli go in as MQTT messages or simulator control lines,
// and results are read back from broker topics, the simulator's state and the service's standard
// error. One broker, one simulator and one bridge process start in initTestCase and serve the
// whole class, while slots that need a different setup start extra processes of their own. Slots
// run in declaration order and leave state behind: relay 2, switched on early, is expected again
// after the broker restart, and the head stays where the last goto put it. The collected log grows
// through the run, so slots compare counts with earlier counts. The slot that terminates the
// shared bridge has to stay last.
const QString kHead = QStringLiteral("porch");
// Must name the same head as kHead: the service gets its head from bridgeConfig(kHead), while the
// tests address its topics through this prefix.
const QString kBase = QStringLiteral("orvane/porch/");
// Generous: these are not speed figures (the benchmark measures those), only "it arrives".
constexpr int kArrivalMs = 5000;

// The simulator's head as "pan,tilt" and its relays as "on off", from its state lines.
QString simulatorField(SimulatorProcess& simulator, const QString& name) {
    // A line such as "relays off on, head 176,80" has ", head " at index 13, so the relays are the
    // 13 - 7 = 6 characters from index 7, "off on", and the head starts at 13 + 7 = 20, "176,80".
    // Any name but "head" gives the relays; without a relays line the result is empty.
    for (const QString& line : simulator.state()) {
        if (!line.startsWith(u"relays "))
            continue;
        const qsizetype head = line.indexOf(u", head ");
        return name == u"head" ? line.mid(head + 7) : line.mid(7, head - 7);
    }
    return {};
}

// Asks for the state about every 50 ms, so a value that comes and goes between two looks can be
// missed: wait for one that lasts. The waiting runs this thread's event loop, which lets a bridge
// living in the test process keep working meanwhile.
bool waitForSimulator(SimulatorProcess& simulator, const QString& name, const QString& value,
                      int ms = kArrivalMs) {
    const QDeadlineTimer deadline(ms);
    do {
        if (simulatorField(simulator, name) == value)
            return true;
        QTest::qWait(50);
    } while (!deadline.hasExpired());
    return false;
}

// Owner-only permissions are part of a valid configuration: the service ends with exit code 5 when
// others can read the file. Tests that want wider permissions set them afterwards.
bool writeConfig(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() &&
           file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

class TestBridgeEndToEnd : public QObject {
    Q_OBJECT

private:
    // Holds the configuration files. Declared first, so it is destroyed last, after the members
    // whose processes may use them.
    QTemporaryDir m_dir;
    MosquittoBroker m_broker;
    SimulatorProcess m_simulator;
    QProcess m_bridge;
    // All that has been read from the shared bridge's standard error so far. Reading drains the
    // process's buffer, so whoever reads must append here, or later counts and the password checks
    // would miss text.
    QString m_log;

    // Waits until the bridge's log holds `text` `times` times.
    bool waitForLog(const QString& text, int times, int ms) {
        // The count covers the whole log since the start, not only new text. To wait for one more
        // occurrence, a caller counts first and passes that count plus one, as the reconnection
        // tests do.
        const QDeadlineTimer deadline(ms);
        do {
            m_log += QString::fromUtf8(m_bridge.readAllStandardError());
            if (m_log.count(text) >= times)
                return true;
            // Used as a pause of at most 50 ms that also takes in output. The result is ignored
            // because it speaks for the current read channel, standard output by default; text on
            // standard error is picked up in the next round.
            m_bridge.waitForReadyRead(50);
        } while (!deadline.hasExpired());
        return false;
    }

    bool publish(const QString& localTopic, const QByteArray& payload) {
        return m_broker.publish(kBase + localTopic, payload);
    }

    // A new subscriber's view of the retained message on `localTopic`.
    QString retained(const QString& localTopic) {
        // Watcher lines read "flag topic payload", with flag 1 for a retained message handed to a
        // new subscriber and 0 for one published while subscribed. From "1 orvane/porch/mode
        // Direct Control", section 2 onwards gives "Direct Control", inner space included. The
        // result is empty when nothing retained arrives in time, so comparing with an empty string
        // takes the full wait.
        MqttWatcher watcher;
        if (!watcher.start(m_broker.port(), kBase + localTopic))
            return {};
        const QString line = watcher.waitForStart(QStringLiteral("1 "), kArrivalMs);
        return line.section(QLatin1Char(' '), 2);
    }

private slots:
    void initTestCase() {
        // Broker and simulator come first because the bridge's configuration and its --port
        // argument are taken from them. A failure here makes Qt Test skip the other slots.
        QVERIFY(m_broker.start());
        QVERIFY(m_simulator.start());
        const QString config = m_dir.filePath(QStringLiteral("bridge.conf"));
        QVERIFY(writeConfig(config, m_broker.bridgeConfig(kHead)));
        m_bridge.start(QStringLiteral(ORVANE_CLI),
                       {QStringLiteral("bridge"), QStringLiteral("--port"),
                        m_simulator.devicePath(), QStringLiteral("--config"), config});
        QVERIFY(waitForLog(QStringLiteral("mqtt connected"), 1, 15000));
        QVERIFY(!m_log.contains(QLatin1StringView(MosquittoBroker::kPassword)));
    }

    // When the last test did not end it (a run of some tests only).
    void cleanupTestCase() {
        if (m_bridge.state() == QProcess::NotRunning)
            return;
        m_bridge.terminate();
        m_bridge.waitForFinished(kArrivalMs);
    }

    void pirAlarmIsPublishedRetainedUntilTheFirstQuietPoll() {
        MqttWatcher live;
        QVERIFY(live.start(m_broker.port(), kBase + QStringLiteral("alarm/2")));
        m_simulator.control(QStringLiteral("pir 2 on"));
        // Flag 0 rules out a retained value from before the subscription: the line must come from
        // the input change just made.
        QVERIFY(live.waitFor(QStringLiteral("0 %1alarm/2 ON").arg(kBase), kArrivalMs));
        QCOMPARE(retained(QStringLiteral("alarm/2")), QStringLiteral("ON"));
        QCOMPARE(retained(QStringLiteral("alarm/1")), QStringLiteral("OFF"));
        // Only what comes after the ON: the first poll's OFF may have come after the
        // subscription too.
        MqttWatcher afterwards;
        QVERIFY(afterwards.start(m_broker.port(), kBase + QStringLiteral("alarm/2")));
        m_simulator.control(QStringLiteral("pir 2 off"));
        QVERIFY(afterwards.waitFor(QStringLiteral("0 %1alarm/2 OFF").arg(kBase), kArrivalMs));
    }

    void gotoMovesTheSimulatorsHeadAndPublishesItsPosition() {
        MqttWatcher position;
        // Subscribed before the goto is sent, since the expected line carries flag 0 and a later
        // subscriber would not see it in that form.
        QVERIFY(position.start(m_broker.port(), kBase + QStringLiteral("position")));
        QVERIFY(publish(QStringLiteral("goto"), "2"));
        QVERIFY(waitForSimulator(m_simulator, QStringLiteral("head"), QStringLiteral("176,80")));
        QVERIFY(position.waitFor(
            QStringLiteral("0 %1position {\"pan\":176,\"tilt\":80}").arg(kBase), kArrivalMs));
    }

    void relaySetSwitchesTheSimulatorsRelay() {
        // Holds only while no earlier slot has switched a relay. Relay 2 is then left on
        // deliberately: the broker restart test expects it to come back as ON.
        QCOMPARE(simulatorField(m_simulator, QStringLiteral("relays")), QStringLiteral("off off"));
        QVERIFY(publish(QStringLiteral("relay/2/set"), "ON"));
        QVERIFY(waitForSimulator(m_simulator, QStringLiteral("relays"), QStringLiteral("off on")));
        QCOMPARE(retained(QStringLiteral("relay/2")), QStringLiteral("ON"));
    }

    // Each row gives a topic below the head, a payload and the exact text expected on the refused
    // topic; changing a message in the bridge means changing its row here.
    void valuesOutOfRangeAreRefusedNotClipped_data() {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("reason");
        QTest::newRow("node past 12")
            << "goto" << QByteArray("13")
            << "goto \"13\": a stored node is a whole number from 0 to 12";
        QTest::newRow("negative node")
            << "goto" << QByteArray("-1")
            << "goto \"-1\": a stored node is a whole number from 0 to 12";
        QTest::newRow("fraction") << "goto" << QByteArray("2.5")
                                  << "goto \"2.5\": a stored node is a whole number from 0 to 12";
        QTest::newRow("relay 3") << "relay/3/set" << QByteArray("ON")
                                 << "relay 3: the relays are 1 and 2";
        QTest::newRow("relay half on")
            << "relay/1/set" << QByteArray("on") << "relay 1 \"on\": a relay is set ON or OFF";
        QTest::newRow("mode 3") << "mode/set" << QByteArray("3")
                                << "mode \"3\": the modes are 0 (Direct Control), 1 (Stepping "
                                   "Action) and 2 (Sweeping Motion)";
        // The payload is a valid node followed by a real line break, so it must not be trimmed
        // into "3". In the refusal the break appears as a backslash and an n, which keeps the
        // message on one line.
        QTest::newRow("node and a line break")
            << "goto" << QByteArray("3\n")
            << "goto \"3\\n\": a stored node is a whole number from 0 to 12";
    }

    void valuesOutOfRangeAreRefusedNotClipped() {
        QFETCH(QString, topic);
        QFETCH(QByteArray, payload);
        QFETCH(QString, reason);
        // The whole state is compared, not just the addressed part. A "13" clipped to node 12, for
        // instance, would move the head and show up as a difference once the refusal has arrived.
        const QStringList before = m_simulator.state();
        MqttWatcher refused;
        QVERIFY(refused.start(m_broker.port(), kBase + QStringLiteral("refused")));
        QVERIFY(publish(topic, payload));
        QVERIFY2(refused.waitFor(QStringLiteral("0 %1refused %2").arg(kBase, reason), kArrivalMs),
                 qPrintable(refused.lines().join(u'\n')));
        QCOMPARE(m_simulator.state(), before);
    }

    void gotoObeysTheOperatorsLocks_data() {
        // A lock is written either as a simulator control line starting with "pir" or as a topic
        // and its payload separated by the first space.
        QTest::addColumn<QString>("lockOn");
        QTest::addColumn<QString>("lockOff");
        QTest::addColumn<QString>("reason");
        QTest::newRow("alarm displayed") << "pir 1 on"
                                         << "pir 1 off"
                                         << "goto 5: refused: an alarm is displayed";
        QTest::newRow("Stepping Action")
            << "mode/set Stepping Action"
            << "mode/set Direct Control"
            << "goto 5: refused: the board runs the head in Stepping Action";
    }

    void gotoObeysTheOperatorsLocks() {
        QFETCH(QString, lockOn);
        QFETCH(QString, lockOff);
        QFETCH(QString, reason);
        const auto act = [this](const QString& what) {
            if (what.startsWith(u"pir")) {
                m_simulator.control(what);
                return;
            }
            // Only the first space separates: "mode/set Stepping Action" becomes topic "mode/set"
            // and payload "Stepping Action". QVERIFY returns from this lambda alone, so after a
            // failed publish the slot still goes on to its next wait.
            QVERIFY(publish(what.section(u' ', 0, 0), what.section(u' ', 1).toUtf8()));
        };
        MqttWatcher watcher;
        QVERIFY(watcher.start(m_broker.port(), kBase + QStringLiteral("#")));
        act(lockOn);
        // The goto may only follow once the bridge itself has announced the lock; sent earlier, it
        // could be carried out before the bridge knows of the alarm or the new mode.
        QVERIFY(watcher.waitFor(lockOn.startsWith(u"pir")
                                    ? QStringLiteral("0 %1alarm/1 ON").arg(kBase)
                                    : QStringLiteral("0 %1mode Stepping Action").arg(kBase),
                                kArrivalMs));
        const QString head = simulatorField(m_simulator, QStringLiteral("head"));
        QVERIFY(publish(QStringLiteral("goto"), "5"));
        QVERIFY(watcher.waitFor(QStringLiteral("0 %1refused %2").arg(kBase, reason), kArrivalMs));
        QCOMPARE(simulatorField(m_simulator, QStringLiteral("head")), head);
        act(lockOff);
        // The same care in the other direction: until the bridge has published the end of the
        // lock, the second goto could still be refused.
        QVERIFY(watcher
                    .waitForStart(lockOn.startsWith(u"pir")
                                      ? QStringLiteral("0 %1alarm/1 OFF").arg(kBase)
                                      : QStringLiteral("0 %1mode Direct Control").arg(kBase),
                                  kArrivalMs)
                    .size() > 0);
        // The same command once the lock is gone.
        QVERIFY(publish(QStringLiteral("goto"), "5"));
        QVERIFY(waitForSimulator(m_simulator, QStringLiteral("head"), QStringLiteral("128,196")));
    }

    void brokerRestartedWhileRunningGetsEveryRetainedStateBack() {
        const int connections = int(m_log.count(QStringLiteral("mqtt connected")));
        m_broker.kill();
        QVERIFY(waitForLog(QStringLiteral("connection lost"), 1, kArrivalMs));
        // What happens at the head while the broker is gone is not lost.
        m_simulator.control(QStringLiteral("pir 3 on"));
        // Leaves time for the input change to be noticed while the broker is down, so that the ON
        // checked below has to survive the outage inside the bridge.
        QTest::qWait(1000);
        QVERIFY(m_broker.restart());
        // Taken from the client's own retry constant, so the time allowed follows when that
        // constant changes.
        const auto bound = std::chrono::milliseconds(MqttClient::kLastRetry).count();
        QVERIFY(waitForLog(QStringLiteral("mqtt connected"), connections + 1, int(bound)));
        QCOMPARE(retained(QStringLiteral("availability")), QStringLiteral("online"));
        QCOMPARE(retained(QStringLiteral("alarm/3")), QStringLiteral("ON"));
        // While input 3 is shown, the relays show what its PIR responses prescribe (none).
        QCOMPARE(retained(QStringLiteral("relay/2")), QStringLiteral("OFF"));
        QCOMPARE(retained(QStringLiteral("mode")), QStringLiteral("Direct Control"));
        MqttWatcher watcher;
        QVERIFY(watcher.start(m_broker.port(), kBase + QStringLiteral("#")));
        m_simulator.control(QStringLiteral("pir 3 off"));
        QVERIFY(watcher.waitFor(QStringLiteral("0 %1alarm/3 OFF").arg(kBase), kArrivalMs));
        // The display's end gives relay 2 back as it was set before the outage, on the board too.
        QVERIFY(watcher.waitFor(QStringLiteral("0 %1relay/2 ON").arg(kBase), kArrivalMs));
        QVERIFY(waitForSimulator(m_simulator, QStringLiteral("relays"), QStringLiteral("off on")));
    }

    void retainedCommandIsCarriedOutOnceAcrossReconnections() {
        QVERIFY(m_broker.publish(kBase + QStringLiteral("goto"), "7",
                                 MosquittoBroker::Publish::Retained));
        QVERIFY(waitForSimulator(m_simulator, QStringLiteral("head"), QStringLiteral("60,128")));
        // Moving the head away from node 7 makes a repeat visible: if the retained goto were
        // carried out again, the head would return from 176,80 to 60,128.
        QVERIFY(publish(QStringLiteral("goto"), "2"));
        QVERIFY(waitForSimulator(m_simulator, QStringLiteral("head"), QStringLiteral("176,80")));
        // Another client under the bridge's name takes its session over: the bridge is thrown
        // off, reconnects, and the broker hands it the retained goto again.
        const int connections = int(m_log.count(QStringLiteral("mqtt connected")));
        // An MQTT broker disconnects a client when another connects with the same id. The id is
        // built from the same device path and head name as the service's own, and mosquitto_pub
        // exits after its one message, leaving the id free for the bridge to reconnect.
        QProcess intruder;
        intruder.start(QStringLiteral("mosquitto_pub"),
                       {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                        QString::number(m_broker.port()), QStringLiteral("-u"),
                        QLatin1StringView(MosquittoBroker::kUser), QStringLiteral("-P"),
                        QLatin1StringView(MosquittoBroker::kPassword), QStringLiteral("-i"),
                        BridgeClientId::forDevice(m_simulator.devicePath(), kHead),
                        QStringLiteral("-t"), QStringLiteral("elsewhere"), QStringLiteral("-m"),
                        QStringLiteral("x")});
        QVERIFY(intruder.waitForFinished(kArrivalMs));
        QVERIFY(waitForLog(QStringLiteral("mqtt connected"), connections + 1, 15000));
        // A repeated goto would need a moment to reach the head, so the position is read only
        // after a pause.
        QTest::qWait(1000);
        QCOMPARE(simulatorField(m_simulator, QStringLiteral("head")), QStringLiteral("176,80"));
        // Clear the retained command for the tests that follow.
        QVERIFY(m_broker.publish(kBase + QStringLiteral("goto"), "",
                                 MosquittoBroker::Publish::Retained));
    }

    void floodOfCommandsIsBoundedAndRefusalsArePublished() {
        MqttWatcher refused;
        QVERIFY(refused.start(m_broker.port(), kBase + QStringLiteral("refused")));
        QByteArray lines;
        // Even rounds add OFF and odd ones ON, and each line is sent as a message of its own.
        // Which commands find room in the queue depends on timing, so relay 1 may end in either
        // state; no later slot looks at it.
        for (int i = 0; i < 10000; ++i)
            lines += i % 2 ? "ON\n" : "OFF\n";
        QVERIFY(m_broker.publish(kBase + QStringLiteral("relay/1/set"), lines,
                                 MosquittoBroker::Publish::PerLine));
        QVERIFY(
            !refused.waitForStart(QStringLiteral("0 %1refused relay/1/set").arg(kBase), kArrivalMs)
                 .isEmpty());
        // Picks out the refusals that name the queue's limit of 64, since a refusal on this topic
        // alone would not prove that the queue was full.
        const qsizetype tooMany =
            refused.lines().filter(QStringLiteral("too many commands waiting (64)")).size();
        QVERIFY2(tooMany > 0, "no refusal for a full queue");
        // The bridge is still there and catches up: a goto sent after the flood is carried out
        // once the queue has room again (until then it is refused like the flood).
        const QDeadlineTimer deadline(60000);
        bool arrived = false;
        while (!arrived && !deadline.hasExpired()) {
            QVERIFY(publish(QStringLiteral("goto"), "4"));
            arrived = waitForSimulator(m_simulator, QStringLiteral("head"),
                                       QStringLiteral("176,176"), 2000);
        }
        QVERIFY(arrived);
        QCOMPARE(m_bridge.state(), QProcess::Running);
        // The service's log says so, in a few lines rather than one per refusal.
        QVERIFY(waitForLog(QStringLiteral("waiting, not carried out"), 1, kArrivalMs));
        // Refusals of a 10000-command flood against 64 places can run into the thousands, so a
        // count below 100 shows that the log sums them up.
        QVERIFY(m_log.count(u"waiting, not carried out") < 100);
    }

    void wrongPasswordConnectsNothingAndTheHeadStillWorks() {
        // The bridge runs inside the test process here, on a simulator and a head name of its own,
        // so that its state and signals can be inspected. Each object uses those declared before
        // it, and destruction in reverse order takes the bridge down before the session whose head
        // it holds.
        SimulatorProcess simulator;
        QVERIFY(simulator.start());
        QtSerialPort port;
        port.setDevice(simulator.devicePath());
        QCOMPARE(port.open(), PortOpenResult::Opened);
        SteadyClock clock;
        BoardSession board(port, clock);
        HeadlessService session(board);
        const QByteArray config =
            m_broker.bridgeConfig(QStringLiteral("garden"), QStringLiteral("not-the-password"));
        const BridgeConfigFile::Reading reading = BridgeConfigFile::parse(config);
        QVERIFY(reading.settings);
        MqttBridge bridge(
            *reading.settings, session.head(),
            BridgeClientId::forDevice(simulator.devicePath(), QStringLiteral("garden")),
            &MqttClient::make);
        QSignalSpy states(&bridge, &MqttBridge::stateChanged);
        // An empty string means the start went through, not that the broker accepted the login;
        // the refusal arrives later as a state change, whose second argument is the explanation.
        QCOMPARE(bridge.start(), QString());
        QVERIFY(states.wait(kArrivalMs));
        QTRY_COMPARE_WITH_TIMEOUT(bridge.state(), MqttClient::State::Refused, kArrivalMs);
        const QString detail = states.last().at(1).toString();
        QVERIFY2(detail.contains(u"not authorised") || detail.contains(u"not authorized"),
                 qPrintable(detail));
        QVERIFY(!detail.contains(u"not-the-password"));
        // Started only after the broker has refused, so the goto below shows that the head works
        // with no connection at all. No value from goToNode means the command was accepted.
        QVERIFY(session.start());
        QCOMPARE(session.head().goToNode(1), std::nullopt);
        QVERIFY(waitForSimulator(simulator, QStringLiteral("head"), QStringLiteral("128,60")));
        QVERIFY(bridge.state() != MqttClient::State::Connected);
        bridge.stop();
    }

    void serviceMistakesEndItWithTheirReason_data() {
        // The device "sim" stands for the shared simulator's path, and mode 0 for no --config
        // argument. The expected exit codes are 2 for wrong usage, 4 for an unusable device and 5
        // for a rejected configuration. The "sim" path is the port the running bridge is using,
        // yet those rows expect the error about the configuration or usage, not one about the
        // port.
        QTest::addColumn<QString>("device");
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const int ownerOnly = int(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QByteArray good = "password = hunter2\n";
        // The text of this file is valid, so its permissions are the only reason to reject it.
        QTest::newRow("readable by others")
            << "sim" << good << int(ownerOnly | QFileDevice::ReadOther) << 5 << "are too open";
        QTest::newRow("unknown key") << "sim" << QByteArray("pasword = hunter2\n") << ownerOnly << 5
                                     << "line 1: unknown key \"pasword\"";
        QTest::newRow("no such device")
            << "/dev/nonexistent-board" << good << ownerOnly << 4 << "is not present or not usable";
        QTest::newRow("no configuration") << "sim" << QByteArray() << 0 << 2 << "usage:";
        QTest::newRow("password given twice")
            << "sim" << QByteArray("password = hunter2\npassword = hunter3\n") << ownerOnly << 5
            << "line 2: password is given again (first on line 1)";
    }

    void serviceMistakesEndItWithTheirReason() {
        QFETCH(QString, device);
        QFETCH(QByteArray, config);
        QFETCH(int, mode);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const QString path = m_dir.filePath(QStringLiteral("mistake.conf"));
        // All rows share one path, so the file of the row before goes first.
        QFile::remove(path);
        QStringList arguments{QStringLiteral("bridge"), QStringLiteral("--port"),
                              device == u"sim" ? m_simulator.devicePath() : device};
        if (mode != 0) {
            QVERIFY(writeConfig(path, config));
            // Has to follow writeConfig, which sets owner-only permissions itself and would undo
            // the row's mode.
            QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions(mode)));
            arguments << QStringLiteral("--config") << path;
        }
        QProcess service;
        service.start(QStringLiteral(ORVANE_CLI), arguments);
        QVERIFY(service.waitForFinished(kArrivalMs));
        QCOMPARE(service.exitCode(), exitCode);
        const QString errors = QString::fromUtf8(service.readAllStandardError());
        QVERIFY2(errors.contains(message), qPrintable(errors));
        QVERIFY(!errors.contains(u"hunter2"));
    }

    void configurationOwnedByAnotherUserEndsTheService() {
#ifdef Q_OS_UNIX
        if (::geteuid() != 0)
            QSKIP("giving a file to another user takes root");
        const QString path = m_dir.filePath(QStringLiteral("theirs.conf"));
        QVERIFY(writeConfig(path, m_broker.bridgeConfig(QStringLiteral("theirs"))));
        // The content is valid and the file is still readable by its owner only, so the owner is
        // what remains to object to. The service runs as root like the test, and root can read the
        // file anyway: the refusal cannot come from a failed open.
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 4242, 4242), 0);
        QProcess service;
        service.start(QStringLiteral(ORVANE_CLI),
                      {QStringLiteral("bridge"), QStringLiteral("--port"), m_simulator.devicePath(),
                       QStringLiteral("--config"), path});
        QVERIFY(service.waitForFinished(kArrivalMs));
        QCOMPARE(service.exitCode(), 5);
        const QString errors = QString::fromUtf8(service.readAllStandardError());
        QVERIFY2(errors.contains(QStringLiteral("%1 is owned by uid 4242").arg(path)),
                 qPrintable(errors));
        QVERIFY(!errors.contains(QLatin1StringView(MosquittoBroker::kPassword)));
#else
        QSKIP("files carry no owner ids here");
#endif
    }

    void secondServiceForTheSameHeadSaysSoAndEnds() {
        const int connections = int(m_log.count(QStringLiteral("mqtt connected")));
        const int losses = int(m_log.count(QStringLiteral("connection lost")));
        // A second simulator gives the other service a free port, so the head name is the only
        // thing the two services compete for.
        SimulatorProcess other;
        QVERIFY(other.start());
        const QString config = m_dir.filePath(QStringLiteral("same-head.conf"));
        QVERIFY(writeConfig(config, m_broker.bridgeConfig(kHead)));
        QProcess second;
        second.start(QStringLiteral(ORVANE_CLI),
                     {QStringLiteral("bridge"), QStringLiteral("--port"), other.devicePath(),
                      QStringLiteral("--config"), config});
        // The service may first wait for a present owner to answer, so that time is added to the
        // usual limit.
        const auto bound = std::chrono::milliseconds(MqttClient::kOwnerAnswerWait).count();
        QVERIFY(second.waitForFinished(kArrivalMs + int(bound)));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 6);
        const QString errors = QString::fromUtf8(second.readAllStandardError());
        const QString firstId = BridgeClientId::forDevice(m_simulator.devicePath(), kHead);
        QVERIFY2(errors.contains(QStringLiteral("mqtt held by another bridge: orvane/porch is held "
                                                "by another bridge, %1")
                                     .arg(firstId)),
                 qPrintable(errors));
        QVERIFY(!errors.contains(u"mqtt connected"));
        // The first went on undisturbed, and the head's states are still its own.
        QTest::qWait(1000);
        // Read directly rather than through waitForLog, because the point is that nothing new was
        // logged: both counts must still equal those taken at the start.
        m_log += QString::fromUtf8(m_bridge.readAllStandardError());
        QCOMPARE(int(m_log.count(QStringLiteral("mqtt connected"))), connections);
        QCOMPARE(int(m_log.count(QStringLiteral("connection lost"))), losses);
        QCOMPARE(retained(QStringLiteral("owner")), firstId);
        QCOMPARE(retained(QStringLiteral("availability")), QStringLiteral("online"));
        // In a full run the flood test left the head at 176,176, so reaching 176,80 is a real move
        // made by the first bridge.
        QVERIFY(publish(QStringLiteral("goto"), "2"));
        QVERIFY(waitForSimulator(m_simulator, QStringLiteral("head"), QStringLiteral("176,80")));
    }

    void lostBoardIsFoundAgainWithQueryOnlyAndThePollGoesOn() {
        QTemporaryDir dir;
        // The service is given this link instead of the device itself. The second simulator is
        // started with the same link, so the service's --port path leads to the new board without
        // a restart.
        const QString link = dir.filePath(QStringLiteral("board"));
        SimulatorProcess first;
        QVERIFY(first.start({QStringLiteral("--link"), link}));
        const QString config = dir.filePath(QStringLiteral("shed.conf"));
        QVERIFY(writeConfig(config, m_broker.bridgeConfig(QStringLiteral("shed"))));
        QProcess service;
        service.start(QStringLiteral(ORVANE_CLI),
                      {QStringLiteral("bridge"), QStringLiteral("--port"), link,
                       QStringLiteral("--config"), config});
        QString log;
        const auto waitForServiceLog = [&](const QString& text) {
            const QDeadlineTimer deadline(kArrivalMs);
            do {
                log += QString::fromUtf8(service.readAllStandardError());
                if (log.contains(text))
                    return true;
                service.waitForReadyRead(50);
            } while (!deadline.hasExpired());
            return false;
        };
        QVERIFY(waitForServiceLog(QStringLiteral("mqtt connected")));

        first.control(QStringLiteral("hangup"));
        QVERIFY(first.waitForExit(kArrivalMs));
        QVERIFY2(waitForServiceLog(QStringLiteral("board lost")), qPrintable(log));

        SimulatorProcess returned;
        // Comes back in mode 2, so a bridge that sent commands on finding the board, such as an
        // earlier mode, would show in the checks below.
        QVERIFY(returned.start(
            {QStringLiteral("--link"), link, QStringLiteral("--mode"), QStringLiteral("2")}));
        QVERIFY2(waitForServiceLog(QStringLiteral("board found again")), qPrintable(log));

        MqttWatcher mode;
        QVERIFY(mode.start(m_broker.port(), QStringLiteral("orvane/shed/mode")));
        QVERIFY(mode.waitFor(QStringLiteral("1 orvane/shed/mode Sweeping Motion"), kArrivalMs));
        // Nothing but the query reached the returned board, and it still sweeps.
        const QString received = returned.control(QStringLiteral("received"));
        QVERIFY2(received.startsWith(QStringLiteral("received: Q")), qPrintable(received));
        // Removing the prefix from "received: Q Q" leaves " Q Q", and removing each " Q" leaves
        // nothing. Any other command the board received would remain as text and fail the
        // comparison.
        QCOMPARE(QString(received).remove(QStringLiteral("received:")).remove(QStringLiteral(" Q")),
                 QString());
        QVERIFY(returned.state().value(0).startsWith(u"mode 2,"));

        // The alarm poll reads again once the board is found.
        MqttWatcher alarm;
        QVERIFY(alarm.start(m_broker.port(), QStringLiteral("orvane/shed/alarm/3")));
        returned.control(QStringLiteral("pir 3 on"));
        QVERIFY(alarm.waitFor(QStringLiteral("0 orvane/shed/alarm/3 ON"), kArrivalMs));
        // The service ends before the simulator stops, so it is not left to handle another lost
        // board while shutting down.
        service.terminate();
        QVERIFY(service.waitForFinished(kArrivalMs));
        returned.stop();
    }

    // Last: it ends the bridge.
    void sigtermLeavesOfflineRetainedAndClosesThePort() {
        QVERIFY(!serialLockFileOf(m_bridge.processId()).isEmpty());
        // Kept before terminating, because QProcess reports 0 once the process has ended and the
        // lock file has to be looked up again by the old id.
        const qint64 pid = m_bridge.processId();
        m_bridge.terminate();
        QVERIFY(m_bridge.waitForFinished(kArrivalMs));
        // A process killed by the signal itself would count as a crash; a normal exit with code 0
        // means the service caught SIGTERM and shut down in order.
        QCOMPARE(m_bridge.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_bridge.exitCode(), 0);
        QCOMPARE(serialLockFileOf(pid), QString());
        QCOMPARE(retained(QStringLiteral("availability")), QStringLiteral("offline"));
        m_log += QString::fromUtf8(m_bridge.readAllStandardError());
        QVERIFY(m_log.contains(u"mqtt stopped"));
        QVERIFY(!m_log.contains(QLatin1StringView(MosquittoBroker::kPassword)));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestBridgeEndToEnd)
#include "tst_bridge_e2e.moc"
