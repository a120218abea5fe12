// orvane-cli: backs up, restores and drives a controller board from the command line, on the
// same link and file code as the window.
//   orvane-cli --port DEVICE download FILE.ovs | upload FILE.ovs | goto N | mode M
//   orvane-cli history [--since YYYY-MM-DD] [--input N] [--csv]
//   orvane-cli bridge --port DEVICE --config FILE
// Exit codes: 0 done, 2 usage, 3 no answer from the board, 4 the port cannot be opened,
// 5 a file cannot be read or written.

#include "BoardTool.h"
#include "BridgeCommand.h"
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
    parser.setApplicationDescription(QStringLiteral(
        "Backs up, restores and drives an Orvane controller board.\n"
        "Commands:\n"
        "  download FILE.ovs  save the board's configuration (limits from ./setup.res, else "
        "30/220)\n"
        "  upload FILE.ovs    send a settings file to the board, as File, Open does\n"
        "  goto N             move the head to stored node N (0..12)\n"
        "  mode M             select mode M (0 Direct Control, 1 Stepping Action, 2 Sweeping "
        "Motion)\n"
        "  history            print the alarm history (orvane-cli history --help)\n"
        "  bridge             join the board to an MQTT broker (orvane-cli bridge --help)\n"
        "Exit codes: 0 done, 2 usage, 3 no answer from the board, 4 port, 5 file."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("The serial device of the board."),
                                        QStringLiteral("DEVICE"));
    parser.addOption(portOption);
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("download, upload, goto or mode"));
    parser.addPositionalArgument(QStringLiteral("argument"),
                                 QStringLiteral("the file, node or mode"));
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(BoardTool::Usage, parser.errorText() + QStringLiteral(" (try --help)"));
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(version))
        parser.showVersion();
    const QStringList words = parser.positionalArguments();
    static const QStringList commands{QStringLiteral("download"), QStringLiteral("upload"),
                                      QStringLiteral("goto"), QStringLiteral("mode")};
    if (!parser.isSet(portOption) || words.size() != 2 || !commands.contains(words[0]))
        return fail(BoardTool::Usage,
                    QStringLiteral("usage: orvane-cli --port DEVICE download|upload FILE.ovs | "
                                   "goto N | mode M (try --help)"));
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
