#pragma once

#include "historyview/DayChart.h"

#include <QObject>

// The module's entry: makes the history window's day charts.
class HistoryChartModule final : public QObject, public DayChartModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ORVANE_DAY_CHART_MODULE_IID)
    Q_INTERFACES(DayChartModule)

public:
    DayChart* createChart(QWidget* parent) override;
};
