// A whole program recording alarms, to be killed by tst_history_e2e: the setup dialog is shown,
// COM 1 (ORVANE_COM1) chosen and Done pressed in the working directory; the history goes to the
// file named by the first argument. Prints "running" once the main window is up.

#include "ScriptedDialogs.h"
#include "SetupDone.h"
#include "history/AlarmHistory.h"
#include "mainwindow/DesktopProgram.h"
#include "mainwindow/MainWindow.h"
#include "platform/QtSerialPort.h"
#include "platform/SteadyClock.h"

#include <QApplication>
#include <QSettings>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString database = app.arguments().value(1);
    QSettings settings(database + QStringLiteral(".ini"), QSettings::IniFormat);
    AlarmHistory history(database, settings);
    QtSerialPort port;
    SteadyClock clock;
    ScriptedDialogs dialogs;
    DesktopProgram session(port, clock, dialogs);
    session.board().recordAlarmsIn(history);
    QObject::connect(&session, &DesktopProgram::mainWindowCreated, &history,
                     [&history](MainWindow& window) { window.attachHistory(history); });
    session.start();
    pressDone(session.setupDialog(), 1);
    std::printf("running\n");
    std::fflush(stdout);
    return app.exec();
}
