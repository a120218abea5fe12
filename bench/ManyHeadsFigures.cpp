/*
 * Runs many bridge processes at once, each with its own simulator and data folder, all at one
 * broker, and measures what they cost and how fast alarms get through. Processor time and memory
 * are read from /proc by process id. One subscriber stamps each message on libmosquitto's thread
 * and keeps the latest per topic under a mutex, while the main thread polls that record between
 * slices of its event loop. Every round needs all alarms "OFF" before they are raised, as the
 * record holds only the last payload. Idle use is measured first, then all heads alarming
 * together, then one head alone.
 */
#include "ManyHeadsFigures.h"

#include "MosquittoBroker.h"
#include "SimulatorProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mosquitto.h>
#include <mutex>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using WallClock = std::chrono::steady_clock;

constexpr int kRoundsAtOnce = 5;
constexpr int kSingleTrials = 20;
// Processor time is counted in whole clock ticks, so the length sets the resolution: at 100 ticks
// a second, one tick in 10 s is 0.1 % of a core.
constexpr std::chrono::seconds kMeasureTime{10};
constexpr std::chrono::seconds kArrivalLimit{10};

void runEventLoop(std::chrono::milliseconds time) {
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

// Index 0 gives "h01" and 11 gives "h12"; two digits is the least width, so 99 gives "h100". The
// name serves as both topic level and folder name.
QString headName(int index) {
    return QStringLiteral("h%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

// Processor time (user and system) of a process so far, in seconds.
double cpuSecondsOf(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // Counted from the state letter as 0, fields 11 and 12 are the user and system ticks of the
    // whole process. With 100 ticks a second, 150 and 50 make 2.0 s. A missing field counts as 0.
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// A field in kB of a /proc file of `pid` ("VmRSS:" of status, "Pss:" of smaps_rollup), in MiB.
double mibOf(qint64 pid, const char* file, const QByteArray& field) {
    // `field` must include its colon: "Pss:" then does not match lines such as "Pss_Anon:". A
    // value of 3072 kB comes out as 3.0, and an unreadable file as 0.
    QFile status(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1StringView(file)));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

double residentMiBOf(qint64 pid) {
    return mibOf(pid, "status", "VmRSS:");
}

// The process's share of its resident pages: each page shared by n processes counts 1/n, so
// that the shares of all the bridges add up to what they take from the machine.
double proportionalMiBOf(qint64 pid) {
    return mibOf(pid, "smaps_rollup", "Pss:");
}

// Sorts its own copy, so the caller's order stays. Of 20 values, 0.5 picks index 10; 1.0 would
// give 20 and is capped to 19, the largest. An empty list gives 0.
double percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = std::min(values.size() - 1, std::size_t(fraction * double(values.size())));
    return values[index];
}

// Notes when each head's alarm 1 turned ON or OFF (live messages), on libmosquitto's thread.
class AlarmWatch {
public:
    // The "+" stands for one topic level, so a single client hears every head. Retained messages
    // are taken as well: this client subscribes after the bridges were started, and a state
    // published before that reaches it only as the broker's stored copy.
    explicit AlarmWatch(int port) {
        m_client = mosquitto_new(nullptr, true, this);
        mosquitto_username_pw_set(m_client, MosquittoBroker::kUser, MosquittoBroker::kPassword);
        mosquitto_message_callback_set(
            m_client, [](mosquitto*, void* self, const mosquitto_message* message) {
                static_cast<AlarmWatch*>(self)->take(message);
            });
        mosquitto_connect(m_client, "127.0.0.1", port, 30);
        mosquitto_subscribe(m_client, nullptr, "orvane/+/alarm/1", 1);
        mosquitto_subscribe(m_client, nullptr, "orvane/+/availability", 1);
        mosquitto_loop_start(m_client);
    }
    ~AlarmWatch() {
        // Disconnecting first lets the loop thread end, and the stop waits for it, so take()
        // cannot run on a destroyed map or mutex.
        mosquitto_disconnect(m_client);
        mosquitto_loop_stop(m_client, false);
        mosquitto_destroy(m_client);
    }
    // When `topic` last carried `payload`; nothing yet when not.
    std::optional<WallClock::time_point> when(const std::string& topic,
                                              const std::string& payload) {
        // Called from the main thread while take() may be writing. A newer payload hides the older
        // one: after "ON" and then "OFF", asking for "ON" gives nothing.
        const std::lock_guard lock(m_mutex);
        const auto it = m_last.find(topic);
        if (it == m_last.end() || it->second.first != payload)
            return std::nullopt;
        return it->second.second;
    }

private:
    void take(const mosquitto_message* message) {
        // Stamped before the lock is taken, so waiting for the main thread to release it does not
        // lengthen the latency.
        const auto now = WallClock::now();
        const std::lock_guard lock(m_mutex);
        m_last[message->topic] = {std::string(static_cast<const char*>(message->payload),
                                              std::size_t(message->payloadlen)),
                                  now};
    }

    mosquitto* m_client;
    std::mutex m_mutex;
    // Per topic, the last payload and when it came; a repeat of the same payload moves the time
    // forward. Guarded by m_mutex.
    std::map<std::string, std::pair<std::string, WallClock::time_point>> m_last;
};

// QProcess can be neither copied nor moved, so it is held by pointer to let a Head move. Members
// are destroyed from the last up: on an early return the bridge process ends before its simulator.
struct Head {
    QString name;
    std::unique_ptr<SimulatorProcess> simulator = std::make_unique<SimulatorProcess>();
    std::unique_ptr<QProcess> bridge = std::make_unique<QProcess>();
    std::string alarmTopic() const {
        return QStringLiteral("orvane/%1/alarm/1").arg(name).toStdString();
    }
};

// Waits until every head's alarm topic says `payload`, at most kArrivalLimit.
bool waitForAll(AlarmWatch& watch, const std::vector<Head>& heads, const char* payload) {
    // All topics must carry the payload at the same look. Looking every 5 ms does not affect the
    // latencies, which use the times stamped by the watch.
    const auto deadline = WallClock::now() + kArrivalLimit;
    while (WallClock::now() < deadline) {
        if (std::all_of(heads.begin(), heads.end(), [&](const Head& head) {
                return watch.when(head.alarmTopic(), payload).has_value();
            }))
            return true;
        runEventLoop(std::chrono::milliseconds(5));
    }
    return false;
}

// Means are taken over the heads, while the broker's figures are for the whole broker process, not
// divided by the number of heads.
struct Usage {
    double cpuPercentPerHead = 0; // of one core
    double meanMiB = 0;
    double largestMiB = 0;
    double meanShareMiB = 0;
    double brokerCpuPercent = 0;
    double brokerMiB = 0;
};

// Processor use is the difference of two readings, `before` being in the order of `heads`; memory
// is read once at the end. Five bridges that together used 0.5 s in 10 s give 100 * 0.5 / 10 / 5 =
// 1 % each. `heads` must not be empty.
Usage usageOver(const std::vector<Head>& heads, qint64 brokerPid, std::chrono::seconds time) {
    std::vector<double> before;
    for (const Head& head : heads)
        before.push_back(cpuSecondsOf(head.bridge->processId()));
    const double brokerBefore = cpuSecondsOf(brokerPid);
    runEventLoop(time);
    Usage usage;
    double cpu = 0;
    for (std::size_t i = 0; i < heads.size(); ++i) {
        const qint64 pid = heads[i].bridge->processId();
        cpu += cpuSecondsOf(pid) - before[i];
        const double mib = residentMiBOf(pid);
        usage.meanMiB += mib / double(heads.size());
        usage.largestMiB = std::max(usage.largestMiB, mib);
        usage.meanShareMiB += proportionalMiBOf(pid) / double(heads.size());
    }
    const double seconds = double(time.count());
    usage.cpuPercentPerHead = 100.0 * cpu / seconds / double(heads.size());
    usage.brokerCpuPercent = 100.0 * (cpuSecondsOf(brokerPid) - brokerBefore) / seconds;
    usage.brokerMiB = residentMiBOf(brokerPid);
    return usage;
}

// `when` begins with the figure's letter: "a idle," prints as "9a idle, per bridge".
void printUsage(const char* when, const Usage& usage, std::size_t heads) {
    std::printf("9%s per bridge: %.3f %% of a core, resident %.1f MiB (largest %.1f), its share "
                "of the machine's memory (PSS) %.1f MiB; broker for %zu heads: %.2f %% of a core, "
                "%.1f MiB\n",
                when, usage.cpuPercentPerHead, usage.meanMiB, usage.largestMiB, usage.meanShareMiB,
                heads, usage.brokerCpuPercent, usage.brokerMiB);
}

// What the libraries the bridge is built on take before it does anything: a program that only
// loads them and waits, measured after the 2 s the bridges were given to settle.
void printStackFloor(const Usage& bridges) {
    QProcess bare;
    bare.start(QCoreApplication::applicationDirPath() +
               QStringLiteral("/orvane-bench-bare-service"));
    if (!bare.waitForStarted()) {
        std::printf("9a yardstick: orvane-bench-bare-service did not start\n");
        return;
    }
    // Gives the bare program the same 2 s to settle as the bridges had, so the two resident sizes
    // are comparable.
    runEventLoop(std::chrono::seconds(2));
    const double mib = residentMiBOf(bare.processId());
    const double share = proportionalMiBOf(bare.processId());
    bare.terminate();
    bare.waitForFinished(5000);
    // The difference is between resident sizes, not PSS: bridges at a mean of 24 MiB over a bare
    // 18 MiB would show 6 MiB.
    std::printf("9a yardstick, a program that loads Qt Core, Qt Serial Port, Qt SQL and "
                "libmosquitto and waits: resident %.1f MiB (PSS %.1f MiB); a bridge holds %.1f "
                "MiB above it\n",
                mib, share, bridges.meanMiB - mib);
}

} // namespace

void manyHeadsFigures(int count) {
    // Declared first and so destroyed last: on any return the watch goes first, then the bridges
    // and simulators, then their folders, then the broker.
    MosquittoBroker broker;
    if (!broker.start()) {
        std::printf("9 many heads: the broker did not start\n");
        return;
    }
    QTemporaryDir dir;
    // A count of zero or less becomes one head, which the divisions by the number of heads and the
    // later heads.front() rely on. The limit is applied before the conversion, where a negative
    // number would turn huge.
    std::vector<Head> heads(std::size_t(std::max(count, 1)));
    for (std::size_t i = 0; i < heads.size(); ++i) {
        Head& head = heads[i];
        head.name = headName(int(i));
        if (!head.simulator->start()) {
            std::printf("9 many heads: simulator %zu did not start\n", i + 1);
            return;
        }
        // Each service keeps its history and preferences in a folder of its own.
        const QString home = dir.filePath(head.name);
        QDir().mkpath(home);
        const QString config = home + QStringLiteral("/bridge.conf");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly) || file.write(broker.bridgeConfig(head.name)) < 0 ||
            !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            std::printf("9 many heads: cannot write %s\n", qPrintable(config));
            return;
        }
        // Closing writes out what QFile still buffers; the bridge started below could otherwise
        // read an incomplete configuration.
        file.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
        head.bridge->setProcessEnvironment(environment);
        // The bridge's standard output joins the benchmark's own, while its standard error goes to
        // a log in the head's folder, which is removed with the temporary directory.
        head.bridge->setProcessChannelMode(QProcess::ForwardedOutputChannel);
        head.bridge->setStandardErrorFile(home + QStringLiteral("/bridge.log"));
        // Does not wait for the process, so the bridges start up side by side. One that fails to
        // start shows only in the wait for "OFF" below.
        head.bridge->start(QStringLiteral(ORVANE_CLI),
                           {QStringLiteral("bridge"), QStringLiteral("--port"),
                            head.simulator->devicePath(), QStringLiteral("--config"), config});
    }
    AlarmWatch watch(broker.port());
    // An "OFF" from every head shows that its bridge has reached the broker and published, and
    // gives the state from which an "ON" is a change.
    if (!waitForAll(watch, heads, "OFF")) {
        std::printf("9 many heads: not every bridge published its alarms\n");
        return;
    }
    runEventLoop(std::chrono::seconds(2)); // the starts' work is over
    std::printf("9 %zu heads: %zu simulators, %zu orvane-cli bridge processes, one broker, on "
                "%d cores\n",
                heads.size(), heads.size(), heads.size(), QThread::idealThreadCount());
    const Usage idle = usageOver(heads, broker.processId(), kMeasureTime);
    printUsage("a idle,", idle, heads.size());
    printStackFloor(idle);

    // Every head alarms at once, kRoundsAtOnce times.
    std::vector<double> latencies;
    // Counts rounds in which some alarm stayed away, not the alarms themselves.
    int missing = 0;
    Usage alarmed;
    for (int round = 0; round < kRoundsAtOnce; ++round) {
        std::vector<WallClock::time_point> raised;
        for (Head& head : heads) {
            // Each head has its own start time, taken just before its command, so a later head is
            // not charged for the commands sent before it. Entry i belongs to heads[i].
            raised.push_back(WallClock::now());
            head.simulator->control(QStringLiteral("pir 1 on"));
        }
        if (!waitForAll(watch, heads, "ON"))
            ++missing;
        // Has to run before the inputs are cleared, since an "OFF" replaces the "ON" and its time
        // in the watch. In an incomplete round the alarms that did arrive still count.
        for (std::size_t i = 0; i < heads.size(); ++i) {
            if (const auto on = watch.when(heads[i].alarmTopic(), "ON"))
                latencies.push_back(
                    std::chrono::duration<double, std::milli>(*on - raised[i]).count());
        }
        // The first round also gives the use while every head keeps alarming.
        if (round == 0)
            alarmed = usageOver(heads, broker.processId(), kMeasureTime);
        for (Head& head : heads)
            head.simulator->control(QStringLiteral("pir 1 off"));
        // Without this wait, the next round could find the old "ON" still on record and take its
        // time for the new alarm's.
        waitForAll(watch, heads, "OFF");
        // Pauses of 137, 274, 411, 548 and 685 ms make the rounds fall at different points of the
        // bridges' polling.
        runEventLoop(std::chrono::milliseconds(137 * (round + 1)));
    }
    printUsage("b every head alarming,", alarmed, heads.size());
    std::printf("9c every head alarms at once (%zu alarms in %d rounds%s): PIR raised to the "
                "alarm's \"ON\" at a subscriber median %.1f ms, 99th percentile %.1f ms, worst "
                "%.1f ms; targets < 50 ms, < 150 ms\n",
                latencies.size(), kRoundsAtOnce, missing ? ", some missing" : "",
                percentile(latencies, 0.5), percentile(latencies, 0.99),
                percentile(latencies, 1.0));

    // One head alone, at changing phases of its poll.
    std::vector<double> single;
    // The other bridges keep running and stay connected; only this head's input is raised.
    Head& head = heads.front();
    for (int trial = 0; trial < kSingleTrials; ++trial) {
        const auto raised = WallClock::now();
        head.simulator->control(QStringLiteral("pir 1 on"));
        std::optional<WallClock::time_point> on;
        const auto limit = WallClock::now() + kArrivalLimit;
        // The watch is asked before the time is checked, so an alarm that came during the last
        // slice is still found. Past the limit `on` stays empty and the trial adds no value.
        while (!(on = watch.when(head.alarmTopic(), "ON")) && WallClock::now() < limit)
            runEventLoop(std::chrono::milliseconds(1));
        if (on)
            single.push_back(std::chrono::duration<double, std::milli>(*on - raised).count());
        head.simulator->control(QStringLiteral("pir 1 off"));
        // Clears the record for the next trial as in the rounds above, but for this head alone.
        const auto deadline = WallClock::now() + kArrivalLimit;
        while (!watch.when(head.alarmTopic(), "OFF") && WallClock::now() < deadline)
            runEventLoop(std::chrono::milliseconds(5));
        runEventLoop(std::chrono::milliseconds(37 * (trial % 7)));
    }
    // With no alarms at all both latencies print as 0.0, so they must be read together with the
    // count.
    std::printf("9d one head alone (%zu of %d alarms): PIR raised to the alarm's \"ON\" at a "
                "subscriber median %.1f ms, worst %.1f ms; targets < 20 ms, < 50 ms\n",
                single.size(), kSingleTrials, percentile(single, 0.5), percentile(single, 1.0));

    for (Head& head : heads) {
        // Asks each bridge to end and gives it up to 5 s, while its simulator and the broker are
        // still running. One that does not end is killed when its QProcess is destroyed.
        head.bridge->terminate();
        head.bridge->waitForFinished(5000);
    }
}
