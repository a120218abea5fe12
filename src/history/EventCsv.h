#pragma once

#include "HistoryFilter.h"

#include <QString>

class EventQuery;
class QIODevice;

// The events a filter lets through as CSV: a header line, then one line per event, newest
// first, each ended by CR LF. The window's export and `orvane-cli history --csv` both write it.
namespace EventCsv {

// False with `error` set when the events cannot be read or a write fails.
bool write(QIODevice& out, EventQuery& query, const HistoryFilter& filter, QString* error);

} // namespace EventCsv
