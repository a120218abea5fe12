// orvane-controller: wires the real serial port, clock and dialogs to the session and runs it.
// With --demo the simulated board stands behind every COM port; with --user-folder (the menu
// entry's) it works in the per-user folder instead of the working directory.

#include "DemoBoard.h"
#include "DisplayConnection.h"
#include "UserFolder.h"
#include "dialogs/QtUserDialogs.h"
#include "history/AlarmHistory.h"
#include "history/HistoryLocation.h"
#include "mainwindow/AlarmPreferences.h"
#include "mainwindow/DesktopNotifier.h"
#include "mainwindow/DesktopProgram.h"
#include "mainwindow/FusionFrameStyle.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowPlacement.h"
#include "platform/ComPortChoices.h"
#include "platform/CommandLine.h"
#include "platform/EventPump.h"
#include "platform/ProductInfo.h"
#include "platform/QtSerialPort.h"
#include "platform/SerialAdapters.h"
#include "platform/SteadyClock.h"
#include "platform/TerminationSignals.h"
#include "session/NodeNames.h"
#include "windowbridge/WindowMqtt.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSettings>
#include <cstdio>
#include <cstdlib>

namespace {

struct Options {
    bool demo = false;
    bool checkStart = false;
    bool userFolder = false;
};

// Read before the application object exists, so that --help, --version and mistakes are
// answered without a display. The toolkit's own options are left to the application object.
Options parseCommandLine(int argc, char* argv[]) {
    const QStringList arguments =
        CommandLine::withoutToolkitOptions(CommandLine::argumentsOf(argc, argv));
    QCommandLineParser parser;
    // "-style" stays one word in messages, as the toolkit's options are single-dash words.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        ProductInfo::productName() +
        QStringLiteral(
            ": drives a two-axis servo camera head through its controller board on a serial port.\n"
            "COM port n (1..4) opens the device in ORVANE_COM<n>, else /dev/ttyS<n-1>.\n"
            "Alarm history: ") +
        HistoryLocation::defaultDatabasePath());
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption demo(
        QStringLiteral("demo"),
        QStringLiteral("Run against the simulated board on every COM port."));
    const QCommandLineOption checkStart(
        QStringLiteral("check-start"),
        QStringLiteral("Start up to the setup dialog, then exit (a smoke test)."));
    const QCommandLineOption userFolder(
        QStringLiteral("user-folder"),
        QStringLiteral("Work in ") + UserFolder::path() +
            QStringLiteral(" (created if missing) instead of the working directory: setup.res is "
                           "kept there and the file dialogs start there. The menu entry uses it."));
    parser.addOptions({demo, checkStart, userFolder});
    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty()) {
        const QString error = parser.positionalArguments().isEmpty()
                                  ? parser.errorText()
                                  : QStringLiteral("Unexpected argument '%1'.")
                                        .arg(parser.positionalArguments().first());
        std::fprintf(stderr, "orvane-controller: %s\nTry 'orvane-controller --help'.\n",
                     qPrintable(error));
        std::exit(2);
    }
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")))
        CommandLine::showHelp(parser, QStringLiteral("orvane-controller"));
    if (parser.isSet(version))
        parser.showVersion();
    return {parser.isSet(demo), parser.isSet(checkStart), parser.isSet(userFolder)};
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("orvane-controller"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANE_VERSION));
    const Options options = parseCommandLine(argc, argv);
    // Before anything reads setup.res.
    if (options.userFolder) {
        if (const QString error = UserFolder::enter(); !error.isEmpty()) {
            std::fprintf(stderr, "orvane-controller: %s\n", qPrintable(error));
            return 1;
        }
    }
    const std::unique_ptr<QApplication> application = DisplayConnection::openOrExit(argc, argv);
    QApplication& app = *application;
    FusionFrameStyle::installIfFusion(app);

    DemoBoard board;
    if (options.demo) {
        if (const QString error = board.start(); !error.isEmpty()) {
            std::fprintf(stderr, "orvane-controller: %s\n", qPrintable(error));
            return 1;
        }
    }

    // The window answers the desktop while the link waits for the board.
    EventPump pump;
    QtSerialPort port;
    port.setEventPump(&pump);
    SteadyClock clock;
    clock.setEventPump(&pump);
    QtUserDialogs dialogs;
    QSettings preferences(QStringLiteral("orvane-controller"), QStringLiteral("orvane-controller"));
    AlarmHistory history(HistoryLocation::defaultDatabasePath(), preferences);
    DesktopProgram session(port, clock, dialogs);
    ComPortChoices portChoices(preferences);
    session.usePortChoices(portChoices, kSerialByIdFolder);
    session.board().recordAlarmsIn(history);
    AlarmPreferences alarmPreferences(preferences);
    DesktopNotifier notifier([] { return QDBusConnection::sessionBus(); });
    NodeNames nodeNames(preferences);
    QObject::connect(&port, &QtSerialPort::bytesArrived, &session.board().alarmArrivals(),
                     &AlarmArrivals::bytesArrived);
    QObject::connect(&session, &DesktopProgram::mainWindowCreated, &history,
                     [&history, &alarmPreferences, &notifier, &nodeNames](MainWindow& window) {
                         // Opened with the session, not at start: its driver, file and thread
                         // are not needed for the setup dialog. A file it cannot keep is told
                         // as the main window opens.
                         history.open();
                         window.attachHistory(history);
                         window.attachNodeNames(nodeNames);
                         window.attachAlarmAlerts(history, alarmPreferences, notifier);
                     });
    QObject::connect(&session, &DesktopProgram::mainWindowCreated, &app,
                     [&session, &preferences, &nodeNames](MainWindow& window) {
                         auto* mqtt = new WindowMqtt(window, session, preferences, &window);
                         mqtt->useNodeNames(nodeNames);
                     });
    // The window opens where and as large as the operator left it.
    QObject::connect(
        &session, &DesktopProgram::mainWindowCreated, &app, [&preferences](MainWindow& window) {
            new WindowPlacement(window, preferences, QStringLiteral("window/geometry"));
        });
    // Comms, Look for the Board: on unless the operator turned it off in an earlier run.
    QObject::connect(
        &session, &DesktopProgram::mainWindowCreated, &app, [&preferences](MainWindow& window) {
            window.setLookingForBoard(
                preferences.value(QStringLiteral("comms/lookForBoard"), true).toBool());
            QObject::connect(&window, &MainWindow::lookingForBoardChanged, &window,
                             [&preferences](bool on) {
                                 preferences.setValue(QStringLiteral("comms/lookForBoard"), on);
                             });
        });
    // exit(), not quit(): quit() first asks every window to close and gives up if one refuses,
    // which left the process running with no window to end it.
    QObject::connect(&session, &DesktopProgram::finished, &app, [] { QCoreApplication::exit(0); });
    // The setup dialog is the only window until the first Done; closing the main window is
    // what ends the program.
    app.setQuitOnLastWindowClosed(false);
    session.start();
    if (options.checkStart) {
        QCoreApplication::processEvents();
        return session.hasSetupDialog() ? 0 : 1;
    }
    // A logout, a shutdown or Ctrl+C ends the program as closing it does: the port is closed
    // and its lock released.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::requested, &app,
                     [] { QCoreApplication::exit(0); });
    const int code = app.exec();
    const int signalNumber = TerminationSignals::received();
    return signalNumber != 0 ? TerminationSignals::exitCodeFor(signalNumber) : code;
}
