#pragma once

#include <QStringList>

// orvane-cli history [--since YYYY-MM-DD] [--input N] [--csv]: the events of the alarm
// history, newest first, as the history window lists them (or as its CSV export).
namespace HistoryCommand {

// `arguments` follow the word "history". Returns the exit code: 0 done, 2 usage, 5 the history
// file cannot be read or standard output cannot be written.
int run(const QStringList& arguments);

} // namespace HistoryCommand
