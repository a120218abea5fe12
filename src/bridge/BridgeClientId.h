#pragma once

#include <QString>

// The MQTT client id of the bridge for one board: "orvane-<host>-<machine>-<device>". It is the
// same at every start, and differs between computers and between the boards of one computer,
// so two bridges never take each other's connection away (a broker drops the older of two
// clients that share an id). Host names alone do not tell computers apart (many small boards
// keep the name they were delivered with): the machine part is a short hash of the machine's
// unique id, left out where the system has none. The device part is the device's file name
// where that is short and plain ("ttyUSB0"), else the start of it and a short hash of the whole
// path; of the host name the first label is kept, in letters, digits, "_" and "-".
namespace BridgeClientId {

QString make(const QString& hostName, const QByteArray& machineId, const QString& device);
// For `device` on this computer.
QString forDevice(const QString& device);

} // namespace BridgeClientId
