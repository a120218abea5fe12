#include "StateDownload.h"

#include "DownloadProgress.h"
#include "StatusPanels.h"
#include "TopBar.h"
#include "dialogs/UserDialogs.h"
#include "link/DeviceLink.h"
#include "link/StateQuery.h"
#include "map/MapWidget.h"
#include "platform/ProductInfo.h"
#include "session/AlarmPoll.h"
#include "session/HeadCommands.h"
#include "session/HeadConfiguration.h"
#include "session/OperatingState.h"

#include <optional>

StateDownload::StateDownload(QWidget& window, TopBar& topBar, MapWidget& map, StatusPanels& status,
                             DeviceLink& link, HeadCommands& commands, UserDialogs& dialogs,
                             OperatingState& state, AlarmPoll& alarmPoll)
    : m_window(window)
    , m_topBar(topBar)
    , m_map(map)
    , m_status(status)
    , m_link(link)
    , m_commands(commands)
    , m_dialogs(dialogs)
    , m_state(state)
    , m_alarmPoll(alarmPoll) {}

bool StateDownload::download() {
    m_alarmPoll.pause();
    if (m_state.isConnected()) {
        finish(false);
        return false;
    }

    // What the inputs send while they show the record belongs to the download.
    const HeadCommands::Sequence download(m_commands, HeadCommands::Activity::ReadingBoardState);
    std::optional<DownloadProgress> progress(std::in_place, m_link, &m_window);
    m_topBar.showMode(0);
    // A reply that is no record (an echoing adapter, a streaming device, noise) fails the
    // download as silence does: nothing wrong is shown.
    const std::optional<StateRecord> received = StateQuery::read(m_link).record;
    if (!received) {
        progress.reset();
        // The board counts as lost from now on (a bridge tells its watchers at once), not only
        // once the operator has read the box.
        m_link.setDisconnected(true);
        m_dialogs.showMessage(
            &m_window, ProductInfo::productName(),
            QStringLiteral("There is no response from the Orvane Module\n"
                           "Please check the connection and that the COM Port is set correctly"),
            UserDialogs::Icon::Error);
        m_state.setConnected(false);
        for (int i = NodeTable::kFirstAlarmNode; i <= NodeTable::kLastAlarmNode; ++i)
            m_map.alignAlarmLabel(i);
        finish(false);
        return false;
    }

    const StateRecord& record = *received;
    TopBar& bar = m_topBar;
    bar.showMode(record.mode);
    bar.showPanSpeed(record.panSpeed);
    bar.showTiltSpeed(record.tiltSpeed);
    bar.showDwell(record.dwell);
    HeadConfiguration& configuration = m_commands.configuration();
    configuration.takeStateRecord(record);
    m_state.setHeadPosition(configuration.node(NodeTable::kHome));
    m_map.placeMarkerAtHome();
    // The board takes the head home and Direct Control; the mode list keeps the record's mode.
    m_commands.sendGoToNode(NodeTable::kHome);
    m_commands.sendMode(OperatingState::kDirectControl);
    m_status.showPosition(m_state.headPosition(), false);
    finish(true);
    return true;
}

void StateDownload::showFoundBoard(const StateRecord& record) {
    // The head stays where the board has it: only the stored nodes move.
    m_commands.configuration().takeStateRecord(record);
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
