#pragma once

#include <QString>

// The device behind port number `number` (COM1..COM4): the environment variable
// ORVANE_COM<number> when it is set (any path, e.g. /dev/ttyUSB0 or a pseudo-terminal), else
// /dev/ttyS<number-1> on Linux and COM<number> on Windows. Empty for a number outside 1..4
// and for a variable set to the empty text, which then open as "not present".
QString serialDeviceForPort(int number);

inline constexpr int kFirstPortNumber = 1;
inline constexpr int kLastPortNumber = 4;
