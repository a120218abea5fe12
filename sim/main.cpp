// orvane-board-sim: plays the controller board on a pseudo-terminal, so that the controller
// can be run and tested without hardware. Prints the device path to open on its first line,
// then reads control commands from standard input (see BoardControl). With --window it also
// shows the board in a panel.

#include "BoardModel.h"
#include "PanelDriver.h"
#include "PseudoTerminal.h"
#include "SimulatorLoop.h"
#include "SimulatorPanel.h"
#include "StableDevicePath.h"
#include "platform/CommandLine.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QCommandLineParser>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// What parseCommandLine() hands to main(), already checked. An empty link means that no link is
// made, and an unset byteTime that no --baud was given.
struct Options {
    QString link;
    std::optional<std::chrono::nanoseconds> byteTime;
    bool window = false;
    // Operating mode stored before the device is opened, as a board left running would have.
    int mode = 0;
};

// Exit code 2 marks a mistake on the command line; main() returns 1 when the device or its link
// cannot be set up.
[[noreturn]] void usageError(const QString& text) {
    std::fprintf(stderr, "orvane-board-sim: %s\nTry 'orvane-board-sim --help'.\n",
                 qPrintable(text));
    std::exit(2);
}

// Read before the application object exists, so that --help and mistakes need no display.
Options parseCommandLine(int argc, char* argv[]) {
    const QStringList arguments = CommandLine::argumentsOf(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated Orvane controller board on a pseudo-terminal; prints the device\n"
                       "to open on its first line.\n"
                       "\n"
                       "Control commands on standard input, one a line:\n"
                       "  pir N on|off          raise or clear PIR input N (1..4)\n"
                       "  silent on|off         stop or resume sending anything\n"
                       "  slow MS               delay every reply by MS milliseconds (0 ends it)\n"
                       "  short-record on|off   send the state record one byte short\n"
                       "  record-crlf on|off    end the state record with CR LF\n"
                       "  flood on|off          send random bytes without pause\n"
                       "  echo on|off           send every received byte straight back\n"
                       "  whole-replies on|off  send the reply to \"A\" and \"B\" in one piece\n"
                       "  record-field N V|off  send V in byte N (1..46) of the state record\n"
                       "  mode N                store operating mode N (0..2), as left running\n"
                       "  received              print the command lines received since last asked\n"
                       "  hangup                close the device and end, like an unplugged board\n"
                       "  hangup-after MS       the same, MS milliseconds later\n"
                       "  state                 print what the board stores\n"
                       "  quit                  end"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption link(
        QStringLiteral("link"),
        QStringLiteral("Also keep a symbolic link at <path> pointing to the device."),
        QStringLiteral("path"));
    const QCommandLineOption baud(
        QStringLiteral("baud"),
        QStringLiteral("Pace both directions at <rate> baud, 10 bits a byte, as a real line."),
        QStringLiteral("rate"));
    const QCommandLineOption window(
        QStringLiteral("window"),
        QStringLiteral("Show the board: its head, relays, PIR buttons and fault modes."));
    const QCommandLineOption mode(
        QStringLiteral("mode"),
        QStringLiteral("Start with operating mode <n> (0..2) stored, as a board left running."),
        QStringLiteral("n"));
    parser.addOptions({link, baud, mode, window});
    // parse() only records errors, whereas process() would need the application object, which does
    // not exist yet. Mistakes are looked at before help and version, so "--help --nonsense"
    // reports the unknown option instead of showing the help.
    if (!parser.parse(arguments))
        usageError(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        usageError(
            QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    // The parser registers "help-all" as an option of its own, which isSet(help) does not cover.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")))
        CommandLine::showHelp(parser, QStringLiteral("orvane-board-sim"));
    // Prints the version and ends the process, so the code below runs only for a real start.
    if (parser.isSet(version))
        parser.showVersion();
    // The initialiser stops before mode, which keeps its default of 0 unless --mode is given.
    Options options{parser.value(link), std::nullopt, parser.isSet(window)};
    if (parser.isSet(mode)) {
        bool ok = false;
        // toInt() gives 0 for text that is not a number, and 0 is a valid mode, so only ok tells
        // the two apart.
        options.mode = parser.value(mode).toInt(&ok);
        if (!ok || options.mode < 0 || options.mode > 2)
            usageError(QStringLiteral("--mode takes a mode from 0 to 2."));
    }
    if (parser.isSet(baud)) {
        bool ok = false;
        const int rate = parser.value(baud).toInt(&ok);
        if (!ok || rate < 300 || rate > 1000000)
            usageError(QStringLiteral("--baud takes a rate from 300 to 1000000."));
        // Ten bits a byte times 10^9 ns a second, divided by the rate: 9600 baud gives 1,041,666
        // ns, rounded down. The limits above keep the result between 10,000 ns and 33,333,333 ns
        // and rule out a division by zero. The LL is there because 10^10 does not fit in a 32-bit
        // int.
        options.byteTime = std::chrono::nanoseconds(10'000'000'000LL / rate);
    }
    return options;
}

} // namespace

int main(int argc, char* argv[]) {
    // Name and version are set before parsing because --version prints them and exits from there.
    QCoreApplication::setApplicationName(QStringLiteral("orvane-board-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANE_VERSION));
    const Options options = parseCommandLine(argc, argv);
    // Only the window needs a QApplication and with it a display; without --window the simulator
    // also runs on a machine that has none.
    std::unique_ptr<QCoreApplication> app = options.window
                                                ? std::make_unique<QApplication>(argc, argv)
                                                : std::make_unique<QCoreApplication>(argc, argv);

    // The controller hanging up must not kill the simulator.
    std::signal(SIGPIPE, SIG_IGN);
    // Ended by a signal, it goes as at "quit": the device closed, its link removed.
    TerminationSignals termination;

    PseudoTerminal terminal;
    if (const QString error = terminal.open(); !error.isEmpty()) {
        std::fprintf(stderr, "orvane-board-sim: %s\n", qPrintable(error));
        return 1;
    }
    std::unique_ptr<StableDevicePath> link;
    if (!options.link.isEmpty()) {
        // The device path is the link's target, so the terminal has to be open first. The object
        // lives until main() returns, and its destructor then removes the link. If create() fails,
        // nothing was made and nothing is removed.
        link = std::make_unique<StableDevicePath>(options.link, terminal.devicePath());
        if (const QString error = link->create(); !error.isEmpty()) {
            std::fprintf(stderr, "orvane-board-sim: %s\n", qPrintable(error));
            return 1;
        }
    }

    // Printed only once the link exists, so whoever waits for this line can use either path. The
    // flush matters because standard output is fully buffered when it is a pipe, and DemoBoard
    // would wait in vain for the line.
    std::printf("%s\n", qPrintable(terminal.devicePath()));
    std::fflush(stdout);

    BoardModel board;
    // Set before the loop reads the device, so not even the first command sees another mode.
    board.setMode(options.mode);
    SimulatorLoop loop(board, terminal, stdout, options.byteTime);
    // Without a window no Qt event loop runs: run() holds the thread until the simulator is to
    // end, and the descriptor lets a termination signal wake it.
    if (!options.window) {
        loop.run(termination.notificationFd());
        terminal.close();
        const int signalNumber = TerminationSignals::received();
        return signalNumber != 0 ? TerminationSignals::exitCodeFor(signalNumber) : 0;
    }
    // The panel takes its time from the loop, so that button presses and the loop's own work are
    // on one clock. The lambda refers to loop, which is declared earlier and so outlives the
    // panel.
    SimulatorPanel panel(board, [&loop] { return loop.now(); });
    panel.show();
    // With a window, app->exec() owns the thread, so the driver takes the place of run(). It is
    // created before exec() and its end is tied to the application's.
    PanelDriver driver(loop, terminal.controllerFd(), true);
    QObject::connect(&driver, &PanelDriver::ended, app.get(), &QCoreApplication::quit);
    // This exit code of 0 is provisional: after exec() the signal's own code replaces it.
    QObject::connect(&termination, &TerminationSignals::requested, app.get(),
                     [] { QCoreApplication::exit(0); });
    const int code = app->exec();
    terminal.close();
    // A received signal decides the exit code, so the parent process can tell a termination from a
    // normal end. Otherwise the event loop's code stands.
    const int signalNumber = TerminationSignals::received();
    return signalNumber != 0 ? TerminationSignals::exitCodeFor(signalNumber) : code;
}
