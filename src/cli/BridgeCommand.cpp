/*
 * Runs one board as an MQTT bridge for the life of the process. The start goes in a fixed order:
 * arguments, configuration, port, alarm history, then the board session, the service around it and
 * the bridge on the service's head. After that the event loop carries everything, and its exit
 * status becomes the command's. A request to end can arrive in two places, in the event loop or
 * during a wait for the board, and each has its own way out. Log lines go to standard error, and
 * only the help text goes to standard output.
 */
#include "BridgeCommand.h"

#include "CommandHelp.h"
#include "StoppablePort.h"
#include "bridge/BridgeClientId.h"
#include "bridge/BridgeConfigFile.h"
#include "bridge/HeadlessService.h"
#include "bridge/MqttBridge.h"
#include "history/AlarmHistory.h"
#include "history/HistoryLocation.h"
#include "mqttclient/MqttClient.h"
#include "platform/QtSerialPort.h"
#include "platform/SteadyClock.h"
#include "platform/TerminationSignals.h"
#include "session/BoardSession.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSettings>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace BridgeCommand {

namespace {

// These are the process's exit statuses, and the help text in run() lists the same numbers, so the
// two must change together.
constexpr int kUsage = 2;
constexpr int kPortFailure = 4;
constexpr int kConfigFailure = 5;
constexpr int kHeadHeldByOther = 6;

void log(const QString& text) {
    std::fprintf(stderr, "orvane-cli bridge: %s\n", qPrintable(text));
    std::fflush(stderr);
}

// Hands the code back after logging, so a failing step in run() can end in a single return
// statement.
int fail(int code, const QString& text) {
    log(text);
    return code;
}

QString stateWord(MqttConnection::State state) {
    switch (state) {
    case MqttConnection::State::Stopped:
        return QStringLiteral("stopped");
    case MqttConnection::State::Connecting:
        return QStringLiteral("connecting");
    case MqttConnection::State::Connected:
        return QStringLiteral("connected");
    case MqttConnection::State::Refused:
        return QStringLiteral("refused");
    case MqttConnection::State::HeldByOther:
        return QStringLiteral("held by another bridge");
    }
    // Reached only by a value outside the enumerators. Having no default label lets a compiler
    // warn when a state is added.
    return {};
}

// Why `device` could not be opened; empty when it is open.
QString openPort(QtSerialPort& port, const QString& device) {
    port.setDevice(device);
    switch (port.open()) {
    case PortOpenResult::Opened:
        return {};
    case PortOpenResult::HeldByOther:
        return QStringLiteral("%1 is in use by another program.").arg(device);
    case PortOpenResult::NoPermission:
        return QStringLiteral("%1: permission denied (is this user in the dialout group?).")
            .arg(device);
    // Shares the general message after the switch, which also serves a value that no case names.
    case PortOpenResult::NotPresent:
        break;
    }
    return QStringLiteral("%1 is not present or not usable.").arg(device);
}

} // namespace

int run(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Joins a board to an MQTT broker: alarms, relays, mode, goto and position as topics,\n"
        "with Home Assistant discovery. Runs until SIGTERM (or Ctrl+C), then publishes\n"
        "\"offline\" and closes the port. Alarms are kept in the alarm history, as the\n"
        "window keeps them (orvane-cli history lists them). The configuration file (mode\n"
        "0600, owned by root or the user running the bridge) is described in orvane-cli(1).\n"
        "Exit status: 0 ended on request, 2 usage, 4 the port cannot be opened,\n"
        "5 the configuration cannot be used, 6 another bridge holds the head."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("The serial device of the board."),
                                        QStringLiteral("DEVICE"));
    const QCommandLineOption configOption(QStringLiteral("config"),
                                          QStringLiteral("The bridge's configuration file."),
                                          QStringLiteral("FILE"));
    parser.addOptions({portOption, configOption});
    // parse() reports errors and help back to this function, where process() would end the program
    // itself with its own status and program name. The first list element stands for the program
    // name, which the parser skips.
    if (!parser.parse(QStringList{QStringLiteral("orvane-cli bridge")} + arguments))
        return fail(kUsage, parser.errorText() + QStringLiteral(" (try --help)"));
    if (parser.isSet(help)) {
        std::fputs(qPrintable(CommandHelp::text(parser, QStringLiteral("orvane-cli bridge"))),
                   stdout);
        return 0;
    }
    const QString device = parser.value(portOption);
    const QString configPath = parser.value(configOption);
    // An option that was not given has an empty value, so this one test catches both a missing
    // option and an empty one.
    if (device.isEmpty() || configPath.isEmpty() || !parser.positionalArguments().isEmpty())
        return fail(kUsage, QStringLiteral("usage: orvane-cli bridge --port DEVICE --config FILE "
                                           "(try --help)"));
    // Read before the port is opened: a configuration that cannot be used ends the command without
    // touching the device.
    const BridgeConfigFile::Reading config = BridgeConfigFile::read(configPath);
    if (!config.settings)
        return fail(kConfigFailure, config.error);

    const TerminationSignals termination;
    QtSerialPort port;
    // From here on the port is open, and the ordinary ending closes it explicitly after the bridge
    // has stopped.
    if (const QString failure = openPort(port, device); !failure.isEmpty())
        return fail(kPortFailure, failure);

    SteadyClock clock;
    // The alarms the board reports are kept where the window of the same user keeps them, under
    // the retention age that user's window set (the default for a service's own user).
    QSettings preferences(QStringLiteral("orvane-controller"), QStringLiteral("orvane-controller"));
    // Declared before the board session that records into it, so on a normal return it is
    // destroyed after the session. It is held by pointer because the handler below has to destroy
    // it early.
    auto history =
        std::make_unique<AlarmHistory>(HistoryLocation::defaultDatabasePath(), preferences);
    // Connected before open(), so that notices from the opening itself reach the log too.
    QObject::connect(history.get(), &AlarmHistory::noticeAdded,
                     [](const QString& text) { log(QStringLiteral("history: %1").arg(text)); });
    // A service opens its history at start: a file it cannot keep is in the log from the first
    // minute, and the first alarm of many heads after a restart does not share the processor
    // with every head's opening of its file.
    history->open();
    // Null except while the bridge is started, so the handler below does not stop a bridge that
    // has not begun. The handler captures this variable by reference and sees each later change.
    MqttBridge* running = nullptr;
    // A request to end that comes during a wait for the board: the port is already closed.
    StoppablePort stoppable(port, [&running, &history](int signalNumber) {
        log(QStringLiteral("ended by signal %1").arg(signalNumber));
        if (running)
            running->stop();
        // What the poll handed over is written before the process ends.
        history.reset();
        // std::exit runs no destructors for the locals of run(), which is why the bridge is
        // stopped and the history destroyed by hand first.
        std::exit(0);
    });
    // The session talks through the stoppable wrapper, while the arrival signal connected below
    // comes from the port itself.
    BoardSession board(stoppable, clock);
    board.recordAlarmsIn(*history);
    QObject::connect(&port, &QtSerialPort::bytesArrived, &board.alarmArrivals(),
                     &AlarmArrivals::bytesArrived);
    HeadlessService session(board);
    MqttBridge bridge(*config.settings, session.head(),
                      BridgeClientId::forDevice(device, config.settings->head), &MqttClient::make);
    // Connected before the bridge starts, so its first connection states are logged as well.
    QObject::connect(&bridge, &MqttBridge::stateChanged,
                     [](MqttConnection::State state, const QString& detail) {
                         log(QStringLiteral("mqtt %1: %2").arg(stateWord(state), detail));
                         // Two bridges for one head would each publish it: this one stops.
                         if (state == MqttConnection::State::HeldByOther)
                             QCoreApplication::exit(kHeadHeldByOther);
                     });
    QObject::connect(&bridge, &MqttBridge::commandRefused,
                     [](const QString& reason) { log(QStringLiteral("refused %1").arg(reason)); });
    // The way out when the request arrives in the event loop: quit() makes exec() return 0 and the
    // ending at the bottom runs.
    QObject::connect(&termination, &TerminationSignals::requested, [](int signalNumber) {
        log(QStringLiteral("ended by signal %1").arg(signalNumber));
        QCoreApplication::quit();
    });
    QObject::connect(&board.boardFinder(), &BoardFinder::lookingChanged, [](bool looking) {
        if (looking)
            log(QStringLiteral("board lost: looking for it with \"Q\" only"));
    });
    QObject::connect(&board.boardFinder(), &BoardFinder::boardFound,
                     [] { log(QStringLiteral("board found again")); });
    // Placed after the bridge is built on this head, since a signal emitted earlier would have
    // found no bridge listening and is not kept for it.
    session.head().announce();
    // An empty string means started. On failure the function returns with `running` still null and
    // the board session not yet started.
    if (const QString failure = bridge.start(); !failure.isEmpty())
        return fail(kConfigFailure, failure);
    running = &bridge;
    log(QStringLiteral("alarm history: %1").arg(history->databasePath()));
    // A silent board does not end the command: the bridge is already up, and the loop is entered
    // all the same.
    if (!session.start())
        log(QStringLiteral("the board sent no state record: its mode and node positions are "
                           "unknown until it answers"));
    // The status is 0 after a request to end and 6 when another bridge holds the head.
    const int status = QCoreApplication::exec();
    // Cleared first, so a request handled by the port wrapper from here on does not stop the
    // bridge a second time.
    running = nullptr;
    bridge.stop();
    port.close();
    return status;
}

} // namespace BridgeCommand
