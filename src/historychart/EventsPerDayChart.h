#pragma once

#include "historyview/DayChart.h"

#include <QChartView>

// The day chart drawn with Qt Charts: a bar chart of events per day, one bar per input.
class EventsPerDayChart final : public QChartView, public DayChart {
    Q_OBJECT

public:
    explicit EventsPerDayChart(QWidget* parent = nullptr);

    QWidget* widget() override { return this; }
    void show(const Counts& counts, QDate from, QDate to) override;
};
