#pragma once

#include "ConfigurationUpload.h"
#include "session/HeadConfiguration.h"

#include <QByteArray>
#include <QStringView>

class DeviceLink;
class HeadCommands;

// The upload's display for a caller without a window (the command-line tool): it shows
// nothing, and sends what the window's inputs would add on the board's side: a speed or dwell
// outside the inputs' bounds is sent again as the input holds it, and the response mask is
// left to the upload to send.
class BoardOnlyDisplay final : public ConfigurationUpload::Display {
public:
    BoardOnlyDisplay(DeviceLink& link, HeadCommands& commands)
        : m_link(link)
        , m_commands(commands) {}

    void showMode(int) override {}
    void showSpeedsAndDwell(int panSpeed, int dwell) override;
    void showNodeCount(int) override {}
    void showTiltSpeed(int tiltSpeed) override;
    bool showResponseMask(int) override { return false; }
    void showNode(int, QPoint) override {}
    void showHeadPosition(QPoint) override {}
    void showLimit(ServoLimitField, int) override {}
    void limitsComplete() override {}
    void headSentHome() override {}

private:
    void sendBounded(HeadConfiguration::Setting setting, int value);

    DeviceLink& m_link;
    HeadCommands& m_commands;
};
