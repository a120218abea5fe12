#pragma once

#include <QDate>
#include <optional>

// Which events a listing, the chart, the export or `orvane-cli history` shows. Dates are local
// calendar days, both ends included.
struct HistoryFilter {
    std::optional<QDate> since;
    std::optional<QDate> until;
    std::optional<int> input; // 1..4: only events that reported this input
};
