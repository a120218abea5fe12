// orvane-controller: wires the real serial port, clock and dialogs to the session and runs it.
// With --demo the simulated board stands behind every COM port.

#include "DemoBoard.h"
#include "mainwindow/ControllerSession.h"
#include "platform/ProductInfo.h"
#include "platform/QtSerialPort.h"
#include "platform/QtUserDialogs.h"
#include "platform/SteadyClock.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvane-controller"));
    QApplication::setApplicationVersion(QStringLiteral(ORVANE_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(ProductInfo::productName());
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption demo(
        QStringLiteral("demo"),
        QStringLiteral("Run against the simulated board on every COM port."));
    parser.addOption(demo);
    const QCommandLineOption checkStart(QStringLiteral("check-start"),
                                        QStringLiteral("Start up to the setup dialog, then exit (a smoke test)."));
    parser.addOption(checkStart);
    parser.process(app);

    DemoBoard board;
    if (parser.isSet(demo)) {
        if (const QString error = board.start(); !error.isEmpty()) {
            std::fprintf(stderr, "orvane-controller: %s\n", qPrintable(error));
            return 1;
        }
    }

    QtSerialPort port;
    SteadyClock clock;
    QtUserDialogs dialogs;
    ControllerSession session(port, clock, dialogs);
    QObject::connect(&session, &ControllerSession::finished, &app, &QApplication::quit);
    // The setup dialog is the only window until the first Done; closing the main window is
    // what ends the program.
    app.setQuitOnLastWindowClosed(false);
    session.start();
    if (parser.isSet(checkStart)) {
        QCoreApplication::processEvents();
        return session.hasSetupDialog() ? 0 : 1;
    }
    return app.exec();
}
