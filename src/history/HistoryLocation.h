#pragma once

#include <QString>

// Where the alarm history lives: the per-user data folder of the freedesktop convention
// ($XDG_DATA_HOME, else ~/.local/share), in a folder named after the program, shared by the
// window and orvane-cli.
namespace HistoryLocation {

QString defaultDatabasePath();

} // namespace HistoryLocation
