/*
 * Redraws nodes and limits in response to the configuration's signals, keeping no copy of the
 * values. A node signal brings just an index and the point is read back from the configuration,
 * while the limit signals bring the limits themselves.
 */
#include "ConfigurationOnMap.h"

#include "LimitDrawing.h"
#include "MapWidget.h"
#include "session/HeadConfiguration.h"

ConfigurationOnMap::ConfigurationOnMap(const HeadConfiguration& configuration, MapWidget& map,
                                       LimitStrip& pan, LimitStrip& tilt, QObject* parent)
    : QObject(parent)
    , m_configuration(configuration)
    , m_map(map)
    , m_pan(pan)
    , m_tilt(tilt) {
    // The signals report later changes only, so the nodes already held are placed here; limits
    // wait for a signal or for placeLimitMarkers.
    placeAllNodes();
    connect(&configuration, &HeadConfiguration::nodeChanged, this,
            &ConfigurationOnMap::onNodeChanged);
    connect(&configuration, &HeadConfiguration::replaced, this, &ConfigurationOnMap::placeAllNodes);
    connect(&configuration, &HeadConfiguration::workingLimitsChanged, this,
            [this](const ServoLimits& working) { LimitDrawing::drawLimitLines(m_map, working); });
    connect(&configuration, &HeadConfiguration::committedLimitsChanged, this,
            [this](const ServoLimits& committed) {
                LimitDrawing::showLimitValues(m_pan, m_tilt, committed);
            });
}

void ConfigurationOnMap::onNodeChanged(int node) {
    const QPoint point = m_configuration.node(node);
    // With the marker at 40,60 and the node now 40,60, neither the marker nor the sweep line is
    // touched.
    if (m_map.mapPointOfNode(node) == point)
        return;
    m_map.placeNode(node, point);
    m_map.joinSweepLine();
}

void ConfigurationOnMap::placeAllNodes() {
    for (int node = 0; node < HeadConfiguration::kNodes; ++node)
        m_map.placeNode(node, m_configuration.node(node));
    // Joined once, after the loop, when both ends have their new places.
    m_map.joinSweepLine();
}

void ConfigurationOnMap::placeLimitMarkers() {
    LimitDrawing::showLimits(m_map, m_pan, m_tilt, m_configuration.workingLimits(),
                             m_configuration.committedLimits());
}
