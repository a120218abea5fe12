/*
 * Sets up the program in a temporary working directory with its COM 1 pointed at the simulator's
 * link, and gives the port and the steady clock one shared event pump.
 */
#include "LiveSession.h"

#include "SetupDone.h"
#include "mainwindow/MainWindow.h"

#include <QLabel>

LiveSession::LiveSession(Clock* externalClock)
    : clock(externalClock != nullptr ? *externalClock : steadyClock)
    , session(port, clock, dialogs) {
    port.setEventPump(&pump);
    steadyClock.setEventPump(&pump);
    // As the program wires it.
    QObject::connect(&port, &QtSerialPort::bytesArrived, &session.board().alarmArrivals(),
                     &AlarmArrivals::bytesArrived);
    QDir::setCurrent(workDir.path());
    qputenv("ORVANE_COM1", link.toLocal8Bit());
}

LiveSession::~LiveSession() {
    // Leaves workDir before its destructor removes the folder; previousDir was read before the
    // constructor changed directory.
    QDir::setCurrent(previousDir);
}

bool LiveSession::startSimulator(const QStringList& arguments) {
    return simulator.start(QStringList{QStringLiteral("--link"), link} + arguments);
}

void LiveSession::done() {
    pressDone(session.setupDialog(), 1);
}

MainWindow& LiveSession::window() {
    return *session.mainWindow();
}

WindowParts LiveSession::parts() {
    return WindowParts(window());
}

bool LiveSession::disconnectedShown() {
    // isVisibleTo() can be true even while the window itself is hidden.
    return parts().get<QLabel>("lblDisCon").isVisibleTo(&window());
}
