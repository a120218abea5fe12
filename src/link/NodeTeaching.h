#pragma once

class DeviceLink;

// Driving the head to a map point and teaching the board a node there.
namespace NodeTeaching {

// Sends "A" (pan, repeated while no reply byte is left waiting after the exchange, for at
// most 3 s) and then "B" (tilt, likewise). A board that has not answered "A" within those
// 3 s, or "B" within 3 s, is taken for gone: the disconnected state is shown and false
// returned, "B" not sent after a silent "A". A reply that only comes after the 3 s counts as
// none. Positions in map units.
bool driveHeadTo(DeviceLink& link, int panPos, int tiltPos);

// Drains what is waiting, drives the head to (panPos, tiltPos) unless disconnected, then
// sends node `node`'s store command (none for the position marker). The store command goes
// out also in the disconnected state, but not when the board fell silent during this call.
void StoreNode(DeviceLink& link, int node, int panPos, int tiltPos);

} // namespace NodeTeaching
