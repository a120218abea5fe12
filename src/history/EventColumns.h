#pragma once

#include "AlarmEvent.h"

#include <QStringList>

// The columns in which an event is shown: the history window's list, its CSV export and
// `orvane-cli history` all use these, so they always agree.
namespace EventColumns {

enum Column { Start, Inputs, Duration, Node, Relays, Kind, End, Count };

inline constexpr auto kNoEnd = "no end recorded";

QStringList headers();
// Local times to the second, the duration in seconds to a tenth.
QStringList cells(const AlarmEvent& event);
// One CSV line (no line end) of `fields`, quoted where a field needs it.
QString csvLine(const QStringList& fields);

} // namespace EventColumns
