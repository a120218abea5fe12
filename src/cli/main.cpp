// orvane-cli: backs up, restores and drives a controller board from the command line, on the
// same link and file code as the window.
//   orvane-cli --port DEVICE download FILE.ovs | upload FILE.ovs | goto N | mode M
//   orvane-cli history [--since YYYY-MM-DD] [--input N] [--csv]
//   orvane-cli bridge --port DEVICE --config FILE
// Exit codes: 0 done, 2 usage, 3 no answer from the board, 4 the port cannot be opened,
// 5 a file cannot be read or written.

#include "BoardTool.h"
#include "BridgeCommand.h"
#include "CommandHelp.h"
#include "HistoryCommand.h"
#include "StoppablePort.h"
#include "TerminalProgress.h"
#include "platform/QtSerialPort.h"
#include "platform/SteadyClock.h"
#include "platform/TerminationSignals.h"
#include "session/BoardSession.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

int fail(int code, const QString& text) {
    std::fprintf(stderr, "orvane-cli: %s\n", qPrintable(text));
    return code;
}

// The commands that work on a board, each with its argument and what it does: the help, the
// usage error and each command's own help are made from this one list.
struct BoardCommand {
    const char* name;
    const char* argument;
    const char* description;
};

constexpr BoardCommand kBoardCommands[] = {
    {"download", "FILE.ovs",
     "save the board's configuration (limits from ./setup.res, else 30/220)"},
    {"upload", "FILE.ovs", "send a settings file to the board, as File, Open does"},
    {"goto", "N", "move the head to stored node N (0..12), in Direct Control only"},
    {"mode", "M", "select mode M (0 Direct Control, 1 Stepping Action, 2 Sweeping Motion)"},
};

const BoardCommand* boardCommand(const QString& name) {
    for (const BoardCommand& command : kBoardCommands) {
        if (name == QLatin1StringView(command.name))
            return &command;
    }
    return nullptr;
}

QString commandList() {
    QString list;
    for (const BoardCommand& command : kBoardCommands)
        list += QStringLiteral("  %1 %2\n")
                    .arg(QStringLiteral("%1 %2").arg(QLatin1StringView(command.name),
                                                     QLatin1StringView(command.argument)),
                         -18)
                    .arg(QLatin1StringView(command.description));
    list += QStringLiteral("  history            print the alarm history (orvane-cli history "
                           "--help)\n"
                           "  bridge             join the board to an MQTT broker (orvane-cli "
                           "bridge --help)\n");
    return list;
}

QString usageError() {
    QStringList forms;
    for (const BoardCommand& command : kBoardCommands)
        forms << QStringLiteral("%1 %2").arg(QLatin1StringView(command.name),
                                             QLatin1StringView(command.argument));
    return QStringLiteral("usage: orvane-cli --port DEVICE %1 | orvane-cli history [options] | "
                          "orvane-cli bridge --port DEVICE --config FILE (try --help)")
        .arg(forms.join(QStringLiteral(" | ")));
}

// The help of one board command: its usage line, what it does and the option it needs.
QString commandHelp(const BoardCommand& command) {
    return QStringLiteral("Usage: orvane-cli %1 [options] %2\n"
                          "The board command %1: %3.\n\n"
                          "Options:\n"
                          "  -h, --help       Displays this help.\n"
                          "  --port <DEVICE>  The serial device of the board (required).\n")
        .arg(QLatin1StringView(command.name), QLatin1StringView(command.argument),
             QLatin1StringView(command.description));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvane-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANE_VERSION));
    // The history needs no board: it has a command line of its own.
    if (const QStringList all = QCoreApplication::arguments(); all.value(1) == u"history")
        return HistoryCommand::run(all.mid(2));
    if (const QStringList all = QCoreApplication::arguments(); all.value(1) == u"bridge")
        return BridgeCommand::run(all.mid(2));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Backs up, restores and drives an Orvane controller board.\n"
                       "Commands (orvane-cli COMMAND --help tells more):\n%1"
                       "Exit codes: 0 done, 2 usage, 3 no answer from the board, 4 port, 5 file.")
            .arg(commandList()));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("The serial device of the board."),
                                        QStringLiteral("DEVICE"));
    parser.addOption(portOption);
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("download, upload, goto, mode, history or bridge"));
    parser.addPositionalArgument(QStringLiteral("argument"),
                                 QStringLiteral("the file, node or mode"));
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(BoardTool::Usage, parser.errorText() + QStringLiteral(" (try --help)"));
    const QStringList words = parser.positionalArguments();
    const BoardCommand* command = boardCommand(words.value(0));
    if (parser.isSet(help)) {
        std::fputs(qPrintable(command ? commandHelp(*command)
                                      : CommandHelp::text(parser, QStringLiteral("orvane-cli"))),
                   stdout);
        return 0;
    }
    if (parser.isSet(version))
        parser.showVersion();
    if (!parser.isSet(portOption) || words.size() != 2 || !command)
        return fail(BoardTool::Usage, usageError());
    bool numeric = true;
    const int number = words[0] == u"goto" || words[0] == u"mode" ? words[1].toInt(&numeric) : 0;
    if (!numeric)
        return fail(BoardTool::Usage, QStringLiteral("%1 takes a whole number.").arg(words[0]));

    // An empty device (an unset shell variable) is a mistake, never the platform's first port.
    const QString device = parser.value(portOption);
    if (device.isEmpty())
        return fail(BoardTool::Usage, QStringLiteral("--port needs a device (try --help)"));
    const TerminationSignals termination;
    QtSerialPort port;
    port.setDevice(device);
    switch (port.open()) {
    case PortOpenResult::Opened:
        break;
    case PortOpenResult::HeldByOther:
        return fail(BoardTool::PortFailure,
                    QStringLiteral("%1 is in use by another program.").arg(device));
    case PortOpenResult::NoPermission:
        return fail(BoardTool::PortFailure,
                    QStringLiteral("%1: permission denied (is this user in the dialout group?).")
                        .arg(device));
    case PortOpenResult::NotPresent:
        return fail(BoardTool::PortFailure,
                    QStringLiteral("%1 is not present or not usable.").arg(device));
    }

    SteadyClock clock;
    // Ended by a signal: the port is closed (its lock released) before the process goes.
    StoppablePort stoppable(port, [](int signalNumber) {
        std::fprintf(stderr, "orvane-cli: ended by signal %d\n", signalNumber);
        std::exit(TerminationSignals::exitCodeFor(signalNumber));
    });
    BoardSession session(stoppable, clock);
    BoardTool tool(session);
    std::optional<TerminalProgress> progress;
    const int code = words[0] == u"download" ? tool.download(words[1])
                     : words[0] == u"upload" ? tool.upload(words[1], progress.emplace())
                     : words[0] == u"goto"   ? tool.goTo(number)
                                             : tool.selectMode(number);
    if (progress)
        progress->end();
    for (const QString& warning : tool.warnings)
        std::fprintf(stderr, "orvane-cli: %s\n", qPrintable(warning));
    if (code != BoardTool::Ok)
        return fail(code, tool.message);
    if (!tool.message.isEmpty())
        std::printf("%s\n", qPrintable(tool.message));
    return 0;
}
