#pragma once

#include <QDate>
#include <QMap>
#include <QtPlugin>
#include <array>

class QWidget;

// The history window's chart of events per day, one bar per input, over a run of local days.
// It is drawn with Qt Charts, which pulls in OpenGL: it lives in the module "orvane-history-chart"
// (see ProgramModule) and is loaded when the history window is first shown.
class DayChart {
public:
    // The longest run of days drawn; longer ranges show their last days.
    static constexpr int kMaxDays = 31;
    // Events that reported input 1..4, per day (as the history's query counts them).
    using Counts = QMap<QDate, std::array<int, 4>>;

    virtual ~DayChart() = default;
    // The chart's widget (this object), owned by the parent it was created with.
    virtual QWidget* widget() = 0;
    virtual void show(const Counts& counts, QDate from, QDate to) = 0;
};

// What the module offers.
class DayChartModule {
public:
    virtual ~DayChartModule() = default;
    // A new chart, a child of `parent`, which deletes it.
    virtual DayChart* createChart(QWidget* parent) = 0;
};

#define ORVANE_DAY_CHART_MODULE_IID "org.orvane.controller.DayChartModule/1"
Q_DECLARE_INTERFACE(DayChartModule, ORVANE_DAY_CHART_MODULE_IID)
