#include "BoardOnlyDisplay.h"

#include "link/Command.h"
#include "link/DeviceLink.h"

#include <algorithm>

void BoardOnlyDisplay::showSpeedsAndDwell(int panSpeed, int dwell) {
    sendBounded(&Command::panSpeed, panSpeed, 0);
    sendBounded(&Command::dwell, dwell, BoardConfiguration::kLowestDwell);
}

void BoardOnlyDisplay::showTiltSpeed(int tiltSpeed) {
    sendBounded(&Command::tiltSpeed, tiltSpeed, 0);
}

void BoardOnlyDisplay::sendBounded(QByteArray (*command)(QStringView), int value, int lowest) {
    const int bounded = std::clamp(value, lowest, BoardConfiguration::kHighestSpeed);
    if (bounded == value)
        return;
    m_link.SendCommand(command(QString::number(bounded)));
    m_link.commandPause(DeviceLink::PauseRule::SkipWhileDisconnected);
}
