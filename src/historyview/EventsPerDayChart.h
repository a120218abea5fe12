#pragma once

#include "history/EventQuery.h"

#include <QChartView>

// A bar chart of events per day, one bar per input, over a run of local days.
class EventsPerDayChart final : public QChartView {
    Q_OBJECT

public:
    // The longest run of days drawn; longer ranges show their last days.
    static constexpr int kMaxDays = 31;

    explicit EventsPerDayChart(QWidget* parent = nullptr);

    void show(const QMap<QDate, EventQuery::PerInput>& counts, QDate from, QDate to);
};
