#include "WindowConfigurationDisplay.h"

#include "MainWindow.h"
#include "PirGrid.h"
#include "SpeedInput.h"
#include "TopBar.h"
#include "map/GlyphLabel.h"
#include "map/LimitDrawing.h"
#include "map/MapWidget.h"
#include "session/SessionState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

WindowConfigurationDisplay::WindowConfigurationDisplay(MainWindow& window, MapHost& host)
    : m_window(window)
    , m_host(host) {}

void WindowConfigurationDisplay::showMode(int mode) {
    m_window.topBar()->cmbModes()->setCurrentIndex(mode);
}

void WindowConfigurationDisplay::showSpeedsAndDwell(int panSpeed, int dwell) {
    m_window.topBar()->pan()->box()->setText(QString::number(panSpeed));
    m_window.topBar()->dwell()->box()->setText(QString::number(dwell));
}

void WindowConfigurationDisplay::showNodeCount(int count) {
    m_window.setNodeCount(QString::number(count));
}

void WindowConfigurationDisplay::showTiltSpeed(int tiltSpeed) {
    m_window.topBar()->tilt()->box()->setText(QString::number(tiltSpeed));
}

bool WindowConfigurationDisplay::showResponseMask(int mask) {
    PirGrid& grid = *m_window.pirGrid();
    bool changed = false;
    for (int k = 0; k < PirGrid::kBoxes; ++k) {
        QCheckBox* box = grid.chkPIRResponse(k);
        changed = changed || box->isChecked();
        box->setChecked(false);
        if (mask & (1 << k)) {
            box->setChecked(true);
            changed = true;
        }
    }
    grid.setResponseMask(mask);
    return changed;
}

void WindowConfigurationDisplay::showNode(int node, QPoint point) {
    m_window.map()->placeNode(node, point);
    m_window.map()->joinSweepLine();
}

void WindowConfigurationDisplay::showHeadPosition(QPoint point) {
    m_window.sessionState().setHeadPosition(point);
    m_window.showPosition();
}

void WindowConfigurationDisplay::showLimit(MapHost::LimitField field, int value) {
    m_host.setWorkingLimit(field, value);
}

void WindowConfigurationDisplay::limitsComplete() {
    // The loaded limits are committed, as a limit drag or Done commits them: the value labels,
    // setup.res and a later Save then agree with what the map shows.
    m_commitError = m_host.commitSetup();
    const ServoLimits limits = m_host.workingLimits();
    MapWidget& map = *m_window.map();
    LimitDrawing::drawLimits(map, *m_window.panStrip(), *m_window.tiltStrip(), limits,
                             m_host.committedLimits());
    LimitDrawing::placeLimitMarkers(*m_window.panStrip(), *m_window.tiltStrip(), limits);
    LimitDrawing::showLimitValues(*m_window.panStrip(), *m_window.tiltStrip(),
                                  m_host.committedLimits());
}

void WindowConfigurationDisplay::headSentHome() {
    MapWidget& map = *m_window.map();
    map.lblNode(NodeTable::kPositionMarker)
        ->setTwipsTopLeft(map.lblNode(NodeTable::kHome)->twipsTopLeft());
    m_window.showPosition();
}
