#pragma once

#include "settings/ConfigurationUpload.h"

#include <QString>
#include <utility>

class ConfigurationOnMap;
class HeadConfiguration;
class MapHost;
class MapWidget;
class OperatingState;
class PirGrid;
class TopBar;

// File > Open's display, made once with the window and used by every Open: the mode, the speeds,
// the dwell and the responses go into their controls as an operator's change would, so that the
// mode list, the speed and dwell boxes and the response boxes send their own commands between the
// upload's; the node count, the nodes and the limits go into the session's configuration, which the
// window shows. The loaded limits are committed; a failed commit is kept for the caller to report
// once the upload has ended.
class WindowConfigurationDisplay final : public ConfigurationUpload::Display {
public:
    WindowConfigurationDisplay(TopBar& topBar, PirGrid& pirGrid, MapWidget& map,
                               ConfigurationOnMap& mapView, OperatingState& state,
                               HeadConfiguration& configuration, MapHost& host);

    void showMode(int mode) override;
    bool showSpeedsAndDwell(int panSpeed, int dwell) override;
    void showNodeCount(int count) override;
    bool showTiltSpeed(int tiltSpeed) override;
    bool showResponseMask(int mask) override;
    void showNode(int node, QPoint point) override;
    void showHeadPosition(QPoint point) override;
    void showLimit(ServoLimitField field, int value) override;
    void limitsComplete() override;
    void headSentHome() override;

    // Whether the speed and dwell boxes hold whole numbers, as a Save needs them to.
    bool settingsHoldWholeNumbers() const;

    // Why committing the limits of the last upload failed; empty when it did not. Taken once.
    QString takeCommitError() { return std::exchange(m_commitError, QString()); }

private:
    TopBar& m_topBar;
    PirGrid& m_pirGrid;
    MapWidget& m_map;
    ConfigurationOnMap& m_mapView;
    OperatingState& m_state;
    HeadConfiguration& m_configuration;
    MapHost& m_host;
    QString m_commitError;
};
