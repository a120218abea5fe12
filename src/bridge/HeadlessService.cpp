/*
 * Runs a BoardSession without a window. start() takes over the board's state record, or marks the
 * link disconnected when none comes, and then lets the alarm poll and the board finder run; a
 * board found later delivers its record through the same takeRecord().
 */
#include "HeadlessService.h"

#include "link/StateQuery.h"
#include "link/StateRecord.h"
#include "session/BoardSession.h"

HeadlessService::HeadlessService(BoardSession& session)
    : m_session(session)
    , m_head(session.link(), session.state(), session.alarmPoll(), session.commands()) {
    m_head.setNodeReached([this](int node) { onNodeReached(node); });
    QObject::connect(&session.boardFinder(), &BoardFinder::boardFound, &m_head,
                     [this](const StateRecord& record) { takeRecord(record); });
}

bool HeadlessService::start() {
    const std::optional<StateRecord> record = StateQuery::read(m_session.link()).record;
    if (record)
        takeRecord(*record);
    else
        m_session.link().setDisconnected(true);
    // Only the poll: the window's start also takes the relays back 3 s later, which would
    // switch the board's relays off when the service starts.
    m_session.alarmPoll().resume();
    m_session.boardFinder().setEnabled(true);
    return record.has_value();
}

void HeadlessService::takeRecord(const StateRecord& record) {
    m_session.configuration().takeStateRecord(record);
    m_nodesKnown = true;
}

// Until a record has been taken, the configuration's nodes need not be the board's, so the
// position is forgotten instead of reported from them.
void HeadlessService::onNodeReached(int node) {
    if (m_nodesKnown)
        m_session.state().setHeadPosition(m_session.configuration().node(node));
    else
        m_session.state().forgetHeadPosition();
}
