/*
 * Draws the events per day as grouped bars. Each call of show() throws away the previous series
 * and builds series and axes anew from the counts it is given, so nothing is carried over from one
 * range to the next.
 */
#include "EventsPerDayChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QValueAxis>

EventsPerDayChart::EventsPerDayChart(QWidget* parent)
    : QChartView(parent) {
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setAlignment(Qt::AlignRight);
    chart()->setMargins(QMargins(4, 4, 4, 4));
}

void EventsPerDayChart::show(const Counts& counts, QDate from, QDate to) {
    QChart* drawn = chart();
    drawn->removeAllSeries();
    for (QAbstractAxis* axis : drawn->axes())
        drawn->removeAxis(axis);
    // Both ends are drawn, hence the 1: with `to` on 31 March the earliest start is 31 - 30, 1
    // March, which makes 31 days.
    from = std::max(from, to.addDays(1 - kMaxDays));

    auto* series = new QBarSeries;
    std::array<QBarSet*, 4> perInput{};
    for (int input = 1; input <= 4; ++input) {
        perInput[input - 1] = new QBarSet(QStringLiteral("Input %1").arg(input));
        series->append(perInput[input - 1]);
    }
    QStringList days;
    int highest = 0;
    for (QDate day = from; day <= to; day = day.addDays(1)) {
        days.append(QString::number(day.day()));
        // A day without events has no entry in the map and gets four zeros, so that every bar set
        // has one value per category.
        const std::array<int, 4> count = counts.value(day, std::array<int, 4>{});
        for (int input = 0; input < 4; ++input) {
            perInput[input]->append(count[input]);
            highest = std::max(highest, count[input]);
        }
    }
    // The series has to be in the chart before an axis can be attached to it.
    drawn->addSeries(series);
    auto* dayAxis = new QBarCategoryAxis;
    dayAxis->append(days);
    drawn->addAxis(dayAxis, Qt::AlignBottom);
    series->attachAxis(dayAxis);
    auto* countAxis = new QValueAxis;
    countAxis->setLabelFormat(QStringLiteral("%d"));
    // At least 1, so that a range without events still has an axis of some height.
    countAxis->setRange(0, std::max(highest, 1));
    // Up to 5 events each whole number gets a tick: a highest count of 3 gives 4 ticks, 0 to 3.
    countAxis->setTickCount(std::min(std::max(highest, 1), 5) + 1);
    drawn->addAxis(countAxis, Qt::AlignLeft);
    series->attachAxis(countAxis);
    drawn->setTitle(QStringLiteral("Events per input per day, %1 to %2")
                        .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate)));
}
