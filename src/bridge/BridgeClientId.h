#pragma once

#include "BridgeSettings.h"

#include <QString>

// The MQTT client id of the bridge for one head on one board: it is the same at every start,
// and differs between computers and between the bridges of one computer, so two bridges never
// take each other's connection away (a broker drops the older of two clients that share an id).
//
// It is made of the host, the machine, the device and the head. Host names alone do not tell
// computers apart (many small boards keep the name they were delivered with): the machine part
// is a short hash of the machine's unique id, left out where the system has none. Of the host
// name the first label is kept, in letters, digits, "_" and "-".
//
// The device is the device file the serial port opens, every symbolic link followed, so two
// links with one file name ("…/t1/board", "…/fb1/board") are two devices and one device reached
// through two names is one. Its part is the file name for a short, plain file directly in /dev
// (or a Windows port name), else the start of the file name and a short hash of the whole
// resolved path. The head tells apart two bridges given one device: the window's bridge runs
// while its port is held by a service for another head. For the default head the id is
// "orvane-<host>-<machine>-<device>", as it always was; for any other head the start of its name
// and a short hash of the device and the head follow.
namespace BridgeClientId {

// `device` as resolved (see serialDeviceFile); `head` the head's topic level.
QString make(const QString& hostName, const QByteArray& machineId, const QString& device,
             const QString& head);
// For the bridge of `head` on `device` (a name the serial port takes) of this computer.
QString forDevice(const QString& device, const QString& head = BridgeSettings().head);

} // namespace BridgeClientId
