#include "StateDownload.h"

#include "PirGrid.h"
#include "StatusPanels.h"
#include "TopBar.h"
#include "dialogs/UserDialogs.h"
#include "link/DeviceLink.h"
#include "link/StateQuery.h"
#include "map/MapHost.h"
#include "map/MapWidget.h"
#include "platform/ProductInfo.h"
#include "session/AlarmPoll.h"
#include "session/HeadCommands.h"
#include "session/SessionState.h"

StateDownload::StateDownload(const WindowPanels& panels, DeviceLink& link, HeadCommands& commands,
                             UserDialogs& dialogs, SessionState& state, AlarmPoll& alarmPoll,
                             MapHost& host)
    : m_panels(panels)
    , m_configuration(panels)
    , m_link(link)
    , m_commands(commands)
    , m_dialogs(dialogs)
    , m_state(state)
    , m_alarmPoll(alarmPoll)
    , m_host(host) {}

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

    const BoardConfiguration configuration = configurationOf(*received);
    m_configuration.showDownloaded(configuration);
    m_state.setHeadPosition(configuration.nodes[NodeTable::kHome]);
    m_panels.map.placeMarkerAtHome();
    // The board takes the head home and Direct Control; the mode list keeps the record's mode.
    m_commands.sendGoToNode(NodeTable::kHome);
    m_commands.sendMode(SessionState::kDirectControl);
    m_panels.status.showPosition(m_state.headPosition(), false);
    finish(true);
    return true;
}

// With the setup's limits, which the board does not store: the panels show no limits, and the
// download leaves the setup's as they are.
BoardConfiguration StateDownload::configurationOf(const StateRecord& record) const {
    return BoardConfiguration::fromStateRecord(record, m_host.committedLimits());
}

void StateDownload::showFoundBoard(const StateRecord& record) {
    // The head stays where the board has it: only the stored nodes move.
    m_configuration.showUnsent(configurationOf(record));
    m_state.setMode(record.mode);
    m_state.setConnected(true);
    m_state.setBoardStateRead(true);
}

void StateDownload::finish(bool success) {
    m_state.setConnected(success);
    // The PIR grid and the top bar follow the outcome through the operator rule.
    m_state.setBoardStateRead(success);
    m_alarmPoll.resume();
    m_link.setDisconnected(!success);
}
