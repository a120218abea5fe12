#include "WindowConfigurationDisplay.h"

#include "PirGrid.h"
#include "SpeedInput.h"
#include "StatusPanels.h"
#include "TopBar.h"
#include "map/LimitDrawing.h"
#include "map/MapHost.h"
#include "map/MapWidget.h"
#include "session/HeadConfiguration.h"
#include "session/OperatingState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

WindowConfigurationDisplay::WindowConfigurationDisplay(const WindowPanels& panels,
                                                       OperatingState& state,
                                                       HeadConfiguration& configuration,
                                                       MapHost& host)
    : m_panels(panels)
    , m_state(state)
    , m_configuration(configuration)
    , m_host(host) {}

void WindowConfigurationDisplay::showMode(int mode) {
    m_panels.topBar.showMode(mode);
}

void WindowConfigurationDisplay::showSpeedsAndDwell(int panSpeed, int dwell) {
    m_panels.topBar.showPanSpeed(panSpeed);
    m_panels.topBar.showDwell(dwell);
}

void WindowConfigurationDisplay::showNodeCount(int count) {
    m_panels.status.showNodeCount(QString::number(count));
    m_configuration.setNodeCount(count);
}

void WindowConfigurationDisplay::showTiltSpeed(int tiltSpeed) {
    m_panels.topBar.showTiltSpeed(tiltSpeed);
}

bool WindowConfigurationDisplay::showResponseMask(int mask) {
    return m_panels.pirGrid.showLoadedMask(mask);
}

void WindowConfigurationDisplay::showNode(int node, QPoint point) {
    m_panels.map.placeNode(node, point);
    m_panels.map.joinSweepLine();
    m_configuration.setNode(node, point);
}

void WindowConfigurationDisplay::showHeadPosition(QPoint point) {
    m_state.setHeadPosition(point);
    m_panels.status.showPosition(m_state.headPosition(), false);
}

void WindowConfigurationDisplay::showLimit(ServoLimitField field, int value) {
    m_configuration.setWorkingLimit(field, value);
}

void WindowConfigurationDisplay::limitsComplete() {
    // The loaded limits are committed, as a limit drag or Done commits them: the value labels,
    // setup.res and a later Save then agree with what the map shows.
    m_commitError = m_host.commitSetup();
    LimitDrawing::showLimits(m_panels.map, m_panels.panStrip, m_panels.tiltStrip,
                             m_configuration.workingLimits(), m_configuration.committedLimits());
}

void WindowConfigurationDisplay::headSentHome() {
    m_panels.map.placeMarkerAtHome();
    m_panels.status.showPosition(m_state.headPosition(), false);
}
