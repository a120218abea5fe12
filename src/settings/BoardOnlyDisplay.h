#pragma once

#include "ConfigurationUpload.h"

#include <QByteArray>
#include <QStringView>

class DeviceLink;

// The upload's display for a caller without a window (the command-line tool): it shows
// nothing, and sends what the window's inputs would add on the board's side: a speed or dwell
// outside the inputs' bounds is sent again as the input holds it, and the response mask is
// left to the upload to send.
class BoardOnlyDisplay final : public ConfigurationUpload::Display {
public:
    explicit BoardOnlyDisplay(DeviceLink& link)
        : m_link(link) {}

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
    void sendBounded(QByteArray (*command)(QStringView), int value, int lowest);

    DeviceLink& m_link;
};
