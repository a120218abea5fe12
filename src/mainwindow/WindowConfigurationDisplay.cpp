/*
 * Each call passes one uploaded value to the object that holds it; the only thing kept here is the
 * error text of the last limit commit. Mode, speeds, dwell and responses go to widgets, while node
 * count, nodes and limits go to the session configuration. Limits arrive one field at a time
 * through showLimit and stay working values until limitsComplete commits them, so that call has to
 * follow the last of them.
 */
#include "WindowConfigurationDisplay.h"

#include "PirGrid.h"
#include "TopBar.h"
#include "map/ConfigurationOnMap.h"
#include "map/MapHost.h"
#include "map/MapWidget.h"
#include "session/HeadConfiguration.h"
#include "session/OperatingState.h"

WindowConfigurationDisplay::WindowConfigurationDisplay(TopBar& topBar, PirGrid& pirGrid,
                                                       MapWidget& map, ConfigurationOnMap& mapView,
                                                       OperatingState& state,
                                                       HeadConfiguration& configuration,
                                                       MapHost& host)
    : m_topBar(topBar)
    , m_pirGrid(pirGrid)
    , m_map(map)
    , m_mapView(mapView)
    , m_state(state)
    , m_configuration(configuration)
    , m_host(host) {}

void WindowConfigurationDisplay::showMode(int mode) {
    m_topBar.showMode(mode);
}

bool WindowConfigurationDisplay::showSpeedsAndDwell(int panSpeed, int dwell) {
    m_topBar.showPanSpeed(panSpeed);
    m_topBar.showDwell(dwell);
    return true;
}

void WindowConfigurationDisplay::showNodeCount(int count) {
    m_configuration.setNodeCount(count);
}

bool WindowConfigurationDisplay::showTiltSpeed(int tiltSpeed) {
    m_topBar.showTiltSpeed(tiltSpeed);
    return true;
}

// The result comes from the grid, whereas the speed and dwell calls return true whatever happens.
bool WindowConfigurationDisplay::showResponseMask(int mask) {
    return m_pirGrid.showLoadedMask(mask);
}

void WindowConfigurationDisplay::showNode(int node, QPoint point) {
    m_configuration.setNode(node, point);
}

void WindowConfigurationDisplay::showHeadPosition(QPoint point) {
    // The host's call below carries no point, so the position is stored first.
    m_state.setHeadPosition(point);
    m_host.showPosition(false);
}

void WindowConfigurationDisplay::showLimit(ServoLimitField field, int value) {
    m_configuration.setWorkingLimit(field, value);
}

void WindowConfigurationDisplay::limitsComplete() {
    // The loaded limits are committed, as a limit drag or Done commits them: the value labels,
    // setup.res and a later Save then agree with what the map shows.
    m_commitError = m_host.commitSetup();
    // Runs after the commit because the value labels are drawn from the committed limits and would
    // otherwise show the previous numbers. It also runs when the commit reports an error.
    m_mapView.placeLimitMarkers();
}

void WindowConfigurationDisplay::headSentHome() {
    m_map.placeMarkerAtHome();
    m_host.showPosition(false);
}

bool WindowConfigurationDisplay::settingsHoldWholeNumbers() const {
    return m_topBar.settingsHoldWholeNumbers();
}
