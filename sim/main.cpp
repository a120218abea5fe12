// orvane-board-sim: plays the controller board on a pseudo-terminal, so that the controller
// can be run and tested without hardware. Prints the device path to open on its first line,
// then reads control commands from standard input (see BoardControl).

#include "BoardModel.h"
#include "PseudoTerminal.h"
#include "SimulatorLoop.h"
#include "StableDevicePath.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvane-board-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANE_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated Orvane controller board on a pseudo-terminal.\n"
        "Control commands on standard input: pir N on|off, silent on|off, "
        "slow MS, short-record on|off, flood on|off, record-field N V|off, hangup, state, quit."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption linkOption(
        QStringLiteral("link"),
        QStringLiteral("Also keep a symbolic link at <path> pointing to the device."),
        QStringLiteral("path"));
    parser.addOption(linkOption);
    const QCommandLineOption baudOption(
        QStringLiteral("baud"), QStringLiteral("Pace both directions at <rate> baud, 10 bits a byte, as a real line."),
        QStringLiteral("rate"));
    parser.addOption(baudOption);
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "orvane-board-sim: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();

    // The controller hanging up must not kill the simulator.
    std::signal(SIGPIPE, SIG_IGN);

    PseudoTerminal terminal;
    if (const QString error = terminal.open(); !error.isEmpty()) {
        std::fprintf(stderr, "orvane-board-sim: %s\n", qPrintable(error));
        return 1;
    }
    std::unique_ptr<StableDevicePath> link;
    if (parser.isSet(linkOption)) {
        link = std::make_unique<StableDevicePath>(parser.value(linkOption), terminal.devicePath());
        if (const QString error = link->create(); !error.isEmpty()) {
            std::fprintf(stderr, "orvane-board-sim: %s\n", qPrintable(error));
            return 1;
        }
    }

    std::printf("%s\n", qPrintable(terminal.devicePath()));
    std::fflush(stdout);

    std::optional<std::chrono::nanoseconds> byteTime;
    if (parser.isSet(baudOption)) {
        bool ok = false;
        const int baud = parser.value(baudOption).toInt(&ok);
        if (!ok || baud < 300 || baud > 1000000) {
            std::fprintf(stderr, "orvane-board-sim: --baud takes a rate from 300 to 1000000\n");
            return 2;
        }
        byteTime = std::chrono::nanoseconds(10'000'000'000LL / baud);
    }

    BoardModel board;
    SimulatorLoop loop(board, terminal, stdout, byteTime);
    loop.run();
    terminal.close();
    return 0;
}
