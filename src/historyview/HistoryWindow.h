#pragma once

#include "history/HistoryFilter.h"

#include <QWidget>
#include <memory>

class AlarmHistory;
class EventListModel;
class EventQuery;
class DayChart;
class HistoryDatabase;
class QCheckBox;
class QComboBox;
class QDateTime;
class QDateEdit;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;
class UserDialogs;

// View > Alarm History: the recorded events newest first, filtered by input and by a range of
// days, a chart of events per input per day over the same filter, the export of the shown
// rows as CSV, and the retention age. It reads the file through a connection of its own and
// follows what the recorder writes while it is open.
class HistoryWindow final : public QWidget {
    Q_OBJECT

public:
    HistoryWindow(AlarmHistory& history, UserDialogs& dialogs, QWidget* parent = nullptr);
    ~HistoryWindow() override;

    // Reads the events again with the filter the controls show.
    void refresh();
    HistoryFilter currentFilter() const;
    EventListModel* model() const { return m_model; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildFilterBar();
    QWidget* buildFooter();
    void makeChart();
    void exportShownRows();
    // A shorter retention age takes effect only once the operator agreed to lose the events
    // it removes; a No puts the age back.
    void onRetentionEdited();
    bool mayRemoveEventsBefore(const QDateTime& cutoff, int days);
    bool openReader();

    AlarmHistory& m_history;
    UserDialogs& m_dialogs;
    std::unique_ptr<HistoryDatabase> m_reader;
    std::unique_ptr<EventQuery> m_query;
    EventListModel* m_model = nullptr;
    QComboBox* m_inputFilter = nullptr;
    QCheckBox* m_datesFilter = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QTableView* m_table = nullptr;
    // Holds the day chart, made when the window is first shown (its module is loaded then), or
    // what kept it from being made.
    QWidget* m_chartPlace = nullptr;
    DayChart* m_chart = nullptr;
    QLabel* m_problem = nullptr;
    QSpinBox* m_retention = nullptr;
    QTimer* m_followTimer = nullptr;
    bool m_columnsSized = false;
};
