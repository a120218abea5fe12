#pragma once

#include "WindowPanels.h"
#include "settings/ConfigurationUpload.h"

#include <QString>

class HeadConfiguration;
class MapHost;
class OperatingState;

// File > Open's display: each value goes into its control as an operator's change would, so
// that the mode list, the speed and dwell boxes and the response boxes send their own commands
// between the upload's; the node count, the nodes and the limits go into the session's
// configuration. The loaded limits are committed; a failed commit is kept for the caller to
// report once the upload has ended.
class WindowConfigurationDisplay final : public ConfigurationUpload::Display {
public:
    WindowConfigurationDisplay(const WindowPanels& panels, OperatingState& state,
                               HeadConfiguration& configuration, MapHost& host);

    void showMode(int mode) override;
    void showSpeedsAndDwell(int panSpeed, int dwell) override;
    void showNodeCount(int count) override;
    void showTiltSpeed(int tiltSpeed) override;
    bool showResponseMask(int mask) override;
    void showNode(int node, QPoint point) override;
    void showHeadPosition(QPoint point) override;
    void showLimit(ServoLimitField field, int value) override;
    void limitsComplete() override;
    void headSentHome() override;

    // Why committing the loaded limits failed; empty when it did not.
    const QString& commitError() const { return m_commitError; }

private:
    WindowPanels m_panels;
    OperatingState& m_state;
    HeadConfiguration& m_configuration;
    MapHost& m_host;
    QString m_commitError;
};
