/*
 * Feeds the table view with events read page by page from an EventQuery it does not own. reload()
 * empties the model and fetches the first page; the view then asks canFetchMore() and calls
 * fetchMore() as it scrolls. m_events and m_cells run in parallel, one entry per row: the events
 * mark where the next page starts, and the cells hold the finished texts so that data() formats
 * nothing.
 */
#include "EventListModel.h"

#include "history/EventColumns.h"
#include "history/EventQuery.h"

EventListModel::EventListModel(QObject* parent)
    : QAbstractTableModel(parent) {}

void EventListModel::reload(EventQuery* query, const HistoryFilter& filter) {
    beginResetModel();
    m_query = query;
    m_filter = filter;
    m_events.clear();
    m_cells.clear();
    // Without a query the model counts as fully fetched, which keeps fetchMore() from using the
    // null pointer.
    m_allFetched = m_query == nullptr;
    endResetModel();
    if (canFetchMore({}))
        fetchMore({});
}

int EventListModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children, as a flat table requires.
    return parent.isValid() ? 0 : int(m_events.size());
}

int EventListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(EventColumns::Count);
}

QVariant EventListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_cells.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_cells[index.row()][index.column()];
    if (role == Qt::TextAlignmentRole && index.column() == EventColumns::Duration)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant EventListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    return EventColumns::headers().value(section);
}

bool EventListModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !m_allFetched;
}

void EventListModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    // The next page continues after the last event held, not at a row number, so events added at
    // the top meanwhile do not shift it.
    const AlarmEvent* after = m_events.isEmpty() ? nullptr : &m_events.last();
    const QList<AlarmEvent> page = m_query->page(m_filter, after, kPageSize);
    // A short page marks the end. With exactly 400 events the second page is still full, and a
    // third, empty one ends the fetching.
    m_allFetched = page.size() < kPageSize;
    if (page.isEmpty())
        return;
    // The last row is inclusive, hence the - 1; an empty page has returned already, as it would
    // give an invalid range.
    beginInsertRows({}, int(m_events.size()), int(m_events.size() + page.size() - 1));
    for (const AlarmEvent& event : page) {
        m_events.append(event);
        m_cells.append(cellsOf(event));
    }
    endInsertRows();
}

void EventListModel::setNodeText(NodeText nodeText) {
    m_nodeText = std::move(nodeText);
    // The texts are stored, not computed on demand, so a new naming function has to rewrite the
    // rows already fetched.
    for (qsizetype row = 0; row < m_events.size(); ++row)
        m_cells[row] = cellsOf(m_events[row]);
    if (!m_events.isEmpty())
        emit dataChanged(index(0, EventColumns::Node),
                         index(int(m_events.size()) - 1, EventColumns::Node));
}

QStringList EventListModel::cellsOf(const AlarmEvent& event) const {
    QStringList cells = EventColumns::cells(event);
    if (m_nodeText && event.node)
        cells[EventColumns::Node] = m_nodeText(*event.node);
    return cells;
}
