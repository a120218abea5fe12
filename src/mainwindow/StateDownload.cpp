#include "StateDownload.h"

#include "MainWindow.h"
#include "PirGrid.h"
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

StateDownload::StateDownload(MainWindow& window, DeviceLink& link, UserDialogs& dialogs,
                             SessionState& state, AlarmPoll& alarmPoll)
    : m_window(window)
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

    m_window.topBar()->cmbModes()->setCurrentIndex(0);
    // A reply that is no record (an echoing adapter, a streaming device, noise) fails the
    // download as silence does: nothing wrong is shown.
    const std::optional<StateRecord> received = StateQuery::read(m_link).record;
    if (!received) {
        m_dialogs.showMessage(
            &m_window, ProductInfo::productName(),
            QStringLiteral("There is no response from the Orvane Module\n"
                           "Please check the connection and that the COM Port is set correctly"),
            UserDialogs::Icon::Error);
        m_state.setConnected(false);
        for (int i = NodeTable::kFirstAlarmNode; i <= NodeTable::kLastAlarmNode; ++i)
            m_window.map()->alignAlarmLabel(i);
        finish(false);
        return false;
    }

    const StateRecord& record = *received;
    showRecord(record);
    placeNodes(record);
    m_link.SendCommand(*Command::goToNode(NodeTable::kHome));
    m_link.SendCommand(Command::mode(0));
    m_window.showPosition();
    finish(true);
    return true;
}

void StateDownload::showRecord(const StateRecord& record) {
    m_window.topBar()->cmbModes()->setCurrentIndex(record.mode);
    m_window.topBar()->pan()->box()->setText(QString::number(record.panSpeed));
    m_window.topBar()->tilt()->box()->setText(QString::number(record.tiltSpeed));
    m_window.topBar()->dwell()->box()->setText(QString::number(record.dwell));
    m_window.pirGrid()->showDownloadedMask(record.responseMask);
    m_window.setNodeCount(QString::number(record.nodeCount));
}

void StateDownload::placeNodes(const StateRecord& record) {
    MapWidget& map = *m_window.map();
    for (int k = 0; k < StateRecord::kStoredNodes; ++k)
        map.placeNode(k, mapPointOf(record.nodes[k]));
    const QPoint home = mapPointOf(record.nodes[NodeTable::kHome]);
    m_state.setHeadPosition(home);
    map.placeNode(NodeTable::kSweepEnd1, mapPointOf(record.sweepEnds[0]));
    map.placeNode(NodeTable::kSweepEnd2, mapPointOf(record.sweepEnds[1]));
    map.joinSweepLine();
    map.lblNode(NodeTable::kPositionMarker)
        ->setTwipsTopLeft(map.lblNode(NodeTable::kHome)->twipsTopLeft());
}

void StateDownload::finish(bool success) {
    m_state.setConnected(success);
    m_window.pirGrid()->setEnabled(success);
    m_window.topBar()->setEnabled(success);
    m_alarmPoll.resume();
    m_link.setDisconnected(!success);
}
