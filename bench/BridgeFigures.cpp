/*
 * Measures an MQTT bridge running inside this process between a simulated board and a broker, and
 * prints the figures with their targets. An input raised in the simulator travels over the serial
 * port, through the board session and the bridge to the broker, then back to a subscriber on
 * libmosquitto's thread, which passes the arrival time on in an atomic. Waits run the Qt event
 * loop rather than sleep, because the bridge and the port need it to make progress. Latency trials
 * come first, then the command floods; the window test runs last, on the same broker but with its
 * own simulator and bridge.
 */
#include "BridgeFigures.h"

#include "LiveSession.h"
#include "MosquittoBroker.h"
#include "SimulatorProcess.h"
#include "bridge/BridgeClientId.h"
#include "bridge/BridgeConfigFile.h"
#include "bridge/HeadlessService.h"
#include "bridge/MqttBridge.h"
#include "bridge/RemoteHead.h"
#include "link/DeviceLink.h"
#include "mainwindow/DesktopProgram.h"
#include "mainwindow/MainWindow.h"
#include "mqttclient/MqttClient.h"
#include "platform/QtSerialPort.h"
#include "platform/SteadyClock.h"
#include "session/BoardSession.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mosquitto.h>
#include <string>
#include <vector>

namespace {

using WallClock = std::chrono::steady_clock;

// The printed texts spell out "median of 20" and "10,000", so a change to kTrials or kFloodSize
// needs the same change there.
constexpr int kTrials = 20;
constexpr int kFloods = 3;
constexpr int kFloodSize = 10000;

// Holds the caller for `time` while timers, sockets and queued calls of this thread go on being
// served.
void runEventLoop(std::chrono::milliseconds time) {
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

double residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // A line such as "VmRSS:   20480 kB" loses its six-character label, and the first word left,
    // 20480, gives 20.0 MiB. The result is 0 when the file or the line cannot be read.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// A subscriber of its own on libmosquitto's thread, noting when the awaited message arrives.
class Subscriber {
public:
    // The client keeps `this` for its callback, so the object must stay at one address for as long
    // as the loop thread runs. The callback is set before that thread starts.
    Subscriber(int port, const std::string& topic) {
        m_client = mosquitto_new(nullptr, true, this);
        mosquitto_username_pw_set(m_client, MosquittoBroker::kUser, MosquittoBroker::kPassword);
        mosquitto_message_callback_set(
            m_client, [](mosquitto*, void* self, const mosquitto_message* message) {
                auto* me = static_cast<Subscriber*>(self);
                const std::string payload(static_cast<const char*>(message->payload),
                                          std::size_t(message->payloadlen));
                // The broker marks the stored copy it sends on subscribing as retained; skipping
                // it keeps an old state from passing for the awaited change. The comparison is by
                // content, not by pointer.
                if (!message->retain && payload == me->m_awaited.load())
                    me->m_arrival = WallClock::now().time_since_epoch().count();
            });
        mosquitto_connect(m_client, "127.0.0.1", port, 30);
        mosquitto_subscribe(m_client, nullptr, topic.c_str(), 1);
        mosquitto_loop_start(m_client);
    }
    ~Subscriber() {
        // The order matters: the disconnect lets the loop thread finish, the unforced stop waits
        // for it, and only then can the client go without a callback still using it.
        mosquitto_disconnect(m_client);
        mosquitto_loop_stop(m_client, false);
        mosquitto_destroy(m_client);
    }
    // Only the pointer is kept, so the text must outlive the wait; the callers pass string
    // literals.
    void await(const char* payload) {
        m_arrival = 0;
        m_awaited = payload;
    }
    // When it came; nothing yet while zero.
    WallClock::time_point arrival() const {
        // The stored count is in steady_clock ticks since that clock's epoch, so the result can be
        // subtracted from other WallClock times.
        return WallClock::time_point(WallClock::duration(m_arrival.load()));
    }
    bool arrived() const { return m_arrival.load() != 0; }
    mosquitto* client() const { return m_client; }

private:
    mosquitto* m_client;
    std::atomic<const char*> m_awaited{""};
    std::atomic<WallClock::rep> m_arrival{0};
};

// Looks once per millisecond, but the arrival was stamped in the callback, so this step does not
// coarsen the latency. The last check also counts a message that came during the final slice.
bool waitUntil(const Subscriber& subscriber, std::chrono::milliseconds limit) {
    const auto deadline = WallClock::now() + limit;
    while (!subscriber.arrived() && WallClock::now() < deadline)
        runEventLoop(std::chrono::milliseconds(1));
    return subscriber.arrived();
}

// The ratio is value over floor: 12 ms against a floor of 20 ms prints 0.600. A floor of zero
// prints 0.000 instead of dividing by it.
void print(const char* figure, double value, const char* unit, double floor, const char* floorText,
           const char* target) {
    std::printf("%s: %.1f %s, floor %s, ratio %.3f, target %s\n", figure, value, unit, floorText,
                floor > 0 ? value / floor : 0.0, target);
}

// 8d: the window joined to the broker, flooded; the longest delay of a 10-ms timer's tick
// shows how long the window could not react.
void windowDuringFlood(const MosquittoBroker& broker) {
    LiveSession live;
    if (!live.startSimulator()) {
        std::printf("8d window during a flood: the simulator did not start\n");
        return;
    }
    live.done();
    DesktopProgram& session = live.session;
    // Built on the window's own link, state, poll and commands, so the bridge's commands and the
    // window share one board connection.
    RemoteHead head(session.link(), session.state(), session.alarmPoll(), session.commands());
    head.setNodeReached([&live](int node) { live.window().showHeadAtNode(node); });
    MqttBridge bridge(
        *BridgeConfigFile::parse(broker.bridgeConfig(QStringLiteral("window"))).settings, head,
        BridgeClientId::forDevice(live.simulator.devicePath()), &MqttClient::make);
    bridge.start();
    while (bridge.state() != MqttClient::State::Connected)
        runEventLoop(std::chrono::milliseconds(10));
    // The first 3 s of a window take the relays (its start): flood once they are over.
    runEventLoop(std::chrono::seconds(4));
    // Serves here only as a connected client to publish with; nothing waits for its messages.
    Subscriber publisher(broker.port(), "orvane/window/refused");
    // The longest gap between the ticks of a 10-ms timer over `time`, after `start` ran.
    const auto longestGap = [](std::chrono::seconds time, const std::function<void()>& start) {
        QTimer ticker;
        QElapsedTimer sinceTick;
        qint64 longest = 0;
        // restart() returns the milliseconds since the last tick and begins the next gap: ticks at
        // 10, 20 and 75 ms leave 55 as the longest.
        QObject::connect(&ticker, &QTimer::timeout,
                         [&] { longest = std::max(longest, sinceTick.restart()); });
        ticker.start(10);
        // Started before start() runs, on this same thread, so the time the publishing loop takes
        // counts in the first gap too.
        sinceTick.start();
        start();
        runEventLoop(time);
        return double(longest);
    };
    // The idle run has to come before the flood, as it is the floor the flooded figure is divided
    // by.
    const double idle = longestGap(std::chrono::seconds(5), [] {});
    const double flooded = longestGap(std::chrono::seconds(5), [&publisher] {
        // Even rounds send the three bytes of "OFF", odd ones the two of "ON", so successive
        // commands always differ and the last one is "ON". They are not retained, so the broker
        // stores none for later subscribers.
        for (int i = 0; i < kFloodSize; ++i)
            mosquitto_publish(publisher.client(), nullptr, "orvane/window/relay/1/set",
                              i % 2 ? 2 : 3, i % 2 ? "ON" : "OFF", 0, false);
    });
    print("8d window: longest gap between 10-ms ticks, flood of 10,000 against idle", flooded, "ms",
          idle, "the same window idle", "≈ 1");
    bridge.stop();
}

} // namespace

void bridgeFigures() {
    MosquittoBroker broker;
    SimulatorProcess simulator;
    if (!broker.start() || !simulator.start()) {
        std::printf("7 MQTT bridge: broker or simulator did not start\n");
        return;
    }
    // From here down objects are built on the ones above them; they are destroyed in reverse
    // order, the bridge first and the port after everything that uses it.
    QtSerialPort port;
    port.setDevice(simulator.devicePath());
    port.open();
    SteadyClock clock;
    BoardSession board(port, clock);
    QObject::connect(&port, &QtSerialPort::bytesArrived, &board.alarmArrivals(),
                     &AlarmArrivals::bytesArrived);
    HeadlessService session(board);
    const BridgeSettings settings =
        *BridgeConfigFile::parse(broker.bridgeConfig(QStringLiteral("bench"))).settings;
    MqttBridge bridge(settings, session.head(), BridgeClientId::forDevice(simulator.devicePath()),
                      &MqttClient::make);
    bridge.start();
    session.start();
    while (bridge.state() != MqttClient::State::Connected)
        runEventLoop(std::chrono::milliseconds(10));

    // 8a: raised input to subscriber, kTrials times at changing phases of the poll.
    Subscriber alarms(broker.port(), "orvane/bench/alarm/1");
    // The constructor returns before the broker has confirmed the subscription; this pause lets it
    // take effect before the first alarm.
    runEventLoop(std::chrono::milliseconds(300));
    std::vector<double> latencies;
    for (int trial = 0; trial < kTrials; ++trial) {
        // Has to come before the input is raised: it clears the arrival time, and done later it
        // could wipe out a quick alarm.
        alarms.await("ON");
        simulator.control(QStringLiteral("pir 1 on"));
        // Taken once control() has returned, so the time spent handing the command to the
        // simulator is left out.
        const auto raised = WallClock::now();
        if (waitUntil(alarms, std::chrono::seconds(5)))
            latencies.push_back(
                std::chrono::duration<double, std::milli>(alarms.arrival() - raised).count());
        // Waiting for the input to clear makes the next "ON" a change again. The pauses after it
        // run 0, 37, 74 up to 222 ms and then start over, so trials do not keep step with the
        // poll.
        alarms.await("OFF");
        simulator.control(QStringLiteral("pir 1 off"));
        waitUntil(alarms, std::chrono::seconds(5));
        runEventLoop(std::chrono::milliseconds(37 * (trial % 7)));
    }
    std::sort(latencies.begin(), latencies.end());
    // A timed-out trial adds no value, so the figures are printed only when all 20 arrived. With
    // 20 sorted values, index 10 is the upper of the two middle ones.
    if (latencies.size() == std::size_t(kTrials)) {
        // The report goes out as it arrives: the line (two bytes at 9600 baud, 2 ms) and the
        // loopback broker are the floor; the poll's period no longer counts.
        print("8a PIR raised to retained alarm at a subscriber, median of 20",
              latencies[kTrials / 2], "ms", 20, "20 ms", "< 1");
        print("8b the same, worst of 20", latencies.back(), "ms", 50, "50 ms", "< 1");
    } else {
        std::printf("8a PIR raised to subscriber: only %zu of %d alarms arrived\n",
                    latencies.size(), kTrials);
    }

    // 8c: resident memory after each flood of 10,000 commands, once the queue has drained.
    Subscriber refusals(broker.port(), "orvane/bench/refused");
    // Read after the latency trials, so what the bridge took to start and connect is already in
    // it.
    const double before = residentMiB();
    std::vector<double> after;
    for (int flood = 0; flood < kFloods; ++flood) {
        for (int i = 0; i < kFloodSize; ++i)
            mosquitto_publish(refusals.client(), nullptr, "orvane/bench/relay/1/set", i % 2 ? 2 : 3,
                              i % 2 ? "ON" : "OFF", 0, false);
        // Time for the broker to deliver them all and the head to work off the queue.
        runEventLoop(std::chrono::seconds(5));
        after.push_back(residentMiB());
    }
    std::printf("8c resident memory: %.1f MiB before, after each flood of 10,000:", before);
    for (const double mib : after)
        std::printf(" %.1f", mib);
    // Growth runs from the first flood's reading to the last, leaving out what the first flood
    // made the process allocate: 30 MiB before, then 34, 34 and 34, counts as 0.
    std::printf(" MiB; %llu commands refused (queue of %zu); growth from the first flood to the "
                "last %.1f MiB, target ≈ 0\n",
                static_cast<unsigned long long>(bridge.client().overflowCount()),
                MqttBridge::kQueueCapacity, after.back() - after.front());
    // Stopped before the window's own bridge starts at the same broker.
    bridge.stop();
    windowDuringFlood(broker);
}
