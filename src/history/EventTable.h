#pragma once

#include "HistoryFilter.h"

#include <QString>

class EventQuery;
class QIODevice;

// The events a filter lets through as `orvane-cli history` prints them: the window's columns,
// each as wide as its widest cell and two blanks from the next, a header line, then one line per
// event, newest first, each ended by LF with no trailing blanks.
//
// The events are read twice: a first walk finds the widths and keeps nothing, the second
// writes. So a history of any size takes the memory of one line. Both walks must see the same
// events: run it inside one read transaction, or a line recorded meanwhile may stand out.
namespace EventTable {

// False with `error` set when the events cannot be read or a write fails; the walk stops at
// the first failed write.
bool write(QIODevice& out, EventQuery& query, const HistoryFilter& filter, QString* error);

} // namespace EventTable
