/*
 * Creates the Qt Charts day chart as a child of `parent`.
 */
#include "HistoryChartModule.h"

#include "EventsPerDayChart.h"

DayChart* HistoryChartModule::createChart(QWidget* parent) {
    return new EventsPerDayChart(parent);
}
