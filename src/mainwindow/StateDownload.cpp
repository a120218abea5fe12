#include "StateDownload.h"

#include "PirGrid.h"
#include "StatusPanels.h"
#include "TopBar.h"
#include "link/Command.h"
#include "link/DeviceLink.h"
#include "link/PanAxis.h"
#include "link/StateQuery.h"
#include "map/GlyphLabel.h"
#include "map/MapWidget.h"
#include "platform/ProductInfo.h"
#include "platform/UserDialogs.h"
#include "session/AlarmPoll.h"
#include "session/SessionState.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

QPoint mapPointOf(const StateRecord::BoardPoint& point) {
    return {PanAxis::mapFromBoard(point.pan), point.tilt};
}

} // namespace

StateDownload::StateDownload(const WindowPanels& panels, DeviceLink& link, UserDialogs& dialogs,
                             SessionState& state, AlarmPoll& alarmPoll)
    : m_panels(panels)
    , m_link(link)
    , m_dialogs(dialogs)
    , m_state(state)
    , m_alarmPoll(alarmPoll) {}

bool StateDownload::GetData() {
    m_alarmPoll.pause();
    if (m_state.isConnected()) {
        finish(false);
        return false;
    }

    m_panels.topBar.showMode(0);
    // A reply that is no record (an echoing adapter, a streaming device, noise) fails the
    // download as silence does: nothing wrong is shown.
    const std::optional<StateRecord> received = StateQuery::read(m_link).record;
    if (!received) {
        m_dialogs.showMessage(
            &m_panels.window, ProductInfo::productName(),
            QStringLiteral("There is no response from the Orvane Module\n"
                           "Please check the connection and that the COM Port is set correctly"),
            UserDialogs::Icon::Error);
        m_state.setConnected(false);
        for (int i = NodeTable::kFirstAlarmNode; i <= NodeTable::kLastAlarmNode; ++i)
            m_panels.map.alignAlarmLabel(i);
        finish(false);
        return false;
    }

    const StateRecord& record = *received;
    showRecord(record);
    placeNodes(record);
    m_link.SendCommand(*Command::goToNode(NodeTable::kHome));
    m_link.SendCommand(Command::mode(0));
    m_panels.status.showPosition(m_state.headPosition(), false);
    finish(true);
    return true;
}

void StateDownload::showRecord(const StateRecord& record) {
    m_panels.topBar.showMode(record.mode);
    m_panels.topBar.showPanSpeed(record.panSpeed);
    m_panels.topBar.showTiltSpeed(record.tiltSpeed);
    m_panels.topBar.showDwell(record.dwell);
    m_panels.pirGrid.showDownloadedMask(record.responseMask);
    m_panels.status.showNodeCount(QString::number(record.nodeCount));
}

void StateDownload::placeStoredNodes(const StateRecord& record) {
    MapWidget& map = m_panels.map;
    for (int k = 0; k < StateRecord::kStoredNodes; ++k)
        map.placeNode(k, mapPointOf(record.nodes[k]));
    map.placeNode(NodeTable::kSweepEnd1, mapPointOf(record.sweepEnds[0]));
    map.placeNode(NodeTable::kSweepEnd2, mapPointOf(record.sweepEnds[1]));
    map.joinSweepLine();
}

void StateDownload::placeNodes(const StateRecord& record) {
    placeStoredNodes(record);
    m_state.setHeadPosition(mapPointOf(record.nodes[NodeTable::kHome]));
    MapWidget& map = m_panels.map;
    map.lblNode(NodeTable::kPositionMarker)
        ->setTwipsTopLeft(map.lblNode(NodeTable::kHome)->twipsTopLeft());
}

void StateDownload::showFoundBoard(const StateRecord& record) {
    m_panels.topBar.showWithoutSending(record.mode, record.panSpeed, record.tiltSpeed,
                                       record.dwell);
    m_state.setMode(record.mode);
    m_panels.pirGrid.showDownloadedMask(record.responseMask);
    m_panels.status.showNodeCount(QString::number(record.nodeCount));
    // The head stays where the board has it: only the stored nodes move.
    placeStoredNodes(record);
    m_state.setConnected(true);
    enableSettings(true);
}

void StateDownload::enableSettings(bool enabled) {
    m_panels.pirGrid.setEnabled(enabled);
    m_panels.topBar.setEnabled(enabled);
}

void StateDownload::finish(bool success) {
    m_state.setConnected(success);
    enableSettings(success);
    m_alarmPoll.resume();
    m_link.setDisconnected(!success);
}
