/*
 * Ties the parts of a windowless board session together and keeps them fed from the board's state
 * record. A record read at start, or one delivered later by the finder, goes through the same
 * step, which sets the mode, the configuration and the node positions. When the head reports a
 * node reached, those positions turn the node number into a place on the map.
 */
#include "HeadlessSession.h"

#include "link/DeviceLink.h"
#include "link/StateQuery.h"

HeadlessSession::HeadlessSession(DeviceLink& link)
    : m_link(link)
    , m_state(link)
    , m_lock(m_state)
    , m_poll(link, m_state, m_configuration)
    , m_commands(link, m_state, m_configuration, m_poll)
    , m_head(link, m_state, m_lock, m_poll, m_commands)
    , m_finder(link, m_state, m_poll) {
    m_head.setNodeReached([this](int node) { onNodeReached(node); });
    QObject::connect(&m_finder, &BoardFinder::boardFound, &m_finder,
                     [this](const StateRecord& record) { takeRecord(record); });
}

bool HeadlessSession::start() {
    const std::optional<StateRecord> record = StateQuery::read(m_link).record;
    if (record)
        takeRecord(*record);
    else
        m_link.setDisconnected(true);
    // Only the poll: the window's start also takes the relays back 3 s later, which would
    // switch the board's relays off when the service starts.
    m_poll.resume();
    m_finder.setEnabled(true);
    return record.has_value();
}

void HeadlessSession::takeRecord(const StateRecord& record) {
    m_state.setMode(record.mode);
    m_configuration.takeStateRecord(record);
    std::array<QPoint, StateRecord::kStoredNodes> nodes;
    for (std::size_t node = 0; node < nodes.size(); ++node)
        nodes[node] = record.nodes[node].mapPoint();
    m_nodes = nodes;
}

// Without a record the node's place is unknown, so the position is forgotten: keeping the old one
// would show the head where it no longer is.
void HeadlessSession::onNodeReached(int node) {
    if (m_nodes)
        m_state.setHeadPosition((*m_nodes)[std::size_t(node)]);
    else
        m_state.forgetHeadPosition();
}
