/*
 * Sends a speed or dwell once more when HeadConfiguration::bounded changes it, and sends nothing
 * otherwise.
 */
#include "BoardOnlyDisplay.h"

#include "link/DeviceLink.h"
#include "session/HeadCommands.h"

void BoardOnlyDisplay::showSpeedsAndDwell(int panSpeed, int dwell) {
    sendBounded(HeadConfiguration::Setting::PanSpeed, panSpeed);
    sendBounded(HeadConfiguration::Setting::Dwell, dwell);
}

void BoardOnlyDisplay::showTiltSpeed(int tiltSpeed) {
    sendBounded(HeadConfiguration::Setting::TiltSpeed, tiltSpeed);
}

void BoardOnlyDisplay::sendBounded(HeadConfiguration::Setting setting, int value) {
    const int bounded = HeadConfiguration::bounded(setting, value);
    if (bounded == value)
        return;
    m_commands.sendSetting(setting, QString::number(bounded));
    // The pause follows only a command that went out; an unchanged value has returned before it.
    m_link.commandPause(DeviceLink::PauseRule::SkipWhileDisconnected);
}
