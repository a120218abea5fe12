#pragma once

#include <QByteArray>
#include <QStringView>
#include <optional>

// The controller board's command set: every line the program sends is built here, without
// its carriage return (DeviceLink::SendCommand adds it). Arguments are written in decimal as
// a 16-bit integer converts to text: no sign for positive values, no leading zeros, no spaces.
namespace Command {

// "A" with the board's pan value 255 - panPos: move the pan servo. panPos in map units.
QByteArray panTo(int panPos);
// "B" with tiltPos: move the tilt servo. tiltPos in map units (the same on the board).
QByteArray tiltTo(int tiltPos);
// "C1"/"C0" for relay 1, "D1"/"D0" for relay 2. relay is 1 or 2.
QByteArray relay(int relay, bool on);
// "G" k: move the head to stored node k. Only nodes 0..12 can be visited; none otherwise.
std::optional<QByteArray> goToNode(int node);
// "M" m: operating mode, 0 Direct Control, 1 Stepping Action, 2 Sweeping Motion.
QByteArray mode(int mode);
// "N" n: number of active step nodes, as the Nodes panel holds it.
QByteArray nodeCount(QStringView count);
// "Q": ask for the state record. Its reply is read by the caller, not by SendCommand.
QByteArray query();
// "R" n: the PIR response mask, bit 2*(p-1)+(r-1) set when PIR input p switches relay r.
QByteArray responseMask(int mask);
// "S", "U", "W": pan speed, tilt speed, dwell. The text goes out as it stands: the inputs'
// own checks decide what it may hold.
QByteArray panSpeed(QStringView text);
QByteArray tiltSpeed(QStringView text);
QByteArray dwell(QStringView text);
// The command that makes the board store the head's present position as node `node`:
// "E" (0), "P" 1..8, "T" 1..4 (nodes 9..12), "L" 0..1 (nodes 13, 14). The position marker
// (15), or any other index, has none.
std::optional<QByteArray> storeNode(int node);

} // namespace Command
