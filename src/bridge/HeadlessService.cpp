#include "HeadlessService.h"

#include "link/StateQuery.h"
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
    std::array<QPoint, StateRecord::kStoredNodes> nodes;
    for (std::size_t node = 0; node < nodes.size(); ++node)
        nodes[node] = record.nodes[node].mapPoint();
    m_nodes = nodes;
}

void HeadlessService::onNodeReached(int node) {
    if (m_nodes)
        m_session.state().setHeadPosition((*m_nodes)[std::size_t(node)]);
    else
        m_session.state().forgetHeadPosition();
}
