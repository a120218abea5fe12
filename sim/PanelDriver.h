#pragma once

#include "SimulatorLoop.h"

#include <QObject>

class QSocketNotifier;
class QTimer;

// Runs the simulator loop inside a Qt event loop (for the panel): wakes when the controller
// writes, when the board has something due, and when a control line comes in.
class PanelDriver final : public QObject {
    Q_OBJECT

public:
    PanelDriver(SimulatorLoop& loop, int controllerFd, bool readControlFromStdin,
                QObject* parent = nullptr);

signals:
    void ended(BoardControl::Action action);

private:
    void service();

    SimulatorLoop& m_loop;
    QTimer* m_due;
};
