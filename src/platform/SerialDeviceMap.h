#pragma once

#include <QString>

// The device behind port number `number` (COM1..COM4): the environment variable
// ORVANE_COM<number> when it is set (any path, e.g. /dev/ttyUSB0 or a pseudo-terminal), else
// the device the operator chose for the port (`chosen`, e.g. a /dev/serial/by-id/… name; empty
// when none was chosen), else /dev/ttyS<number-1> on Linux and COM<number> on Windows. Empty for
// a number outside 1..4 and for a variable set to the empty text, which then open as "not
// present".
QString serialDeviceForPort(int number, const QString& chosen = {});

// The device a port number opens when neither the environment nor the operator chose one.
QString defaultSerialDevice(int number);

// The device file that the device name `name` stands for, every symbolic link followed: one
// device reached through two names (/dev/serial/by-id/… and /dev/ttyUSB0) is one device, with
// one lock. A bare name is one in /dev, as the serial port takes it. Empty when the name leads
// to no file (a missing device, a dangling link). On Windows, where devices are names and not
// files, `name` itself.
QString serialDeviceFile(const QString& name);

inline constexpr int kFirstPortNumber = 1;
inline constexpr int kLastPortNumber = 4;
