#pragma once

#include "history/AlarmEvent.h"
#include "history/HistoryFilter.h"

#include <QAbstractTableModel>
#include <functional>

class EventQuery;

// The events of the history window's list, newest first, in the shared columns. Rows are
// fetched a page at a time as the view scrolls, so a file of any size opens at once.
class EventListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kPageSize = 200;

    explicit EventListModel(QObject* parent = nullptr);

    // Reads from `query` (null: nothing to show) with `filter`, from the newest event again.
    void reload(EventQuery* query, const HistoryFilter& filter);
    const HistoryFilter& filter() const { return m_filter; }
    // How the Node column names a node (e.g. with the name the operator gave it); its number
    // alone without it. The rows shown are written again at once.
    using NodeText = std::function<QString(int node)>;
    void setNodeText(NodeText nodeText);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    QStringList cellsOf(const AlarmEvent& event) const;

    EventQuery* m_query = nullptr;
    NodeText m_nodeText;
    HistoryFilter m_filter;
    QList<AlarmEvent> m_events;
    QList<QStringList> m_cells;
    bool m_allFetched = true;
};
