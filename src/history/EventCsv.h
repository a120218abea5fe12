#pragma once

#include "HistoryFilter.h"

#include <QString>

class EventQuery;
class QIODevice;

// The events a filter lets through as CSV: a header line, then one line per event, newest
// first, each ended by CR LF. The window's export and `orvane-cli history --csv` both write it.
namespace EventCsv {

// False with `error` set when the events cannot be read or a write fails; the walk stops at
// the first failed write.
bool write(QIODevice& out, EventQuery& query, const HistoryFilter& filter, QString* error);
// The header line alone, as write() gives it for a history without events.
bool writeHeader(QIODevice& out, QString* error);

} // namespace EventCsv
