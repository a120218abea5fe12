#pragma once

class DeviceLink;

// Driving the head to a map point and teaching the board a node there.
namespace NodeTeaching {

// Sends "A" (pan) until an exchange is answered, for at most 3 s, then "B" (tilt) likewise. An
// exchange is answered when its reply arrived within the reply wait or a reply byte is still
// arriving right after it. A board that has not answered "A" within those 3 s (also one that
// answers only later), or whose last "B" went unanswered, is taken for gone: the disconnected
// state is shown and false returned, "B" not sent after a silent "A". Positions in map units.
bool driveHeadTo(DeviceLink& link, int panPos, int tiltPos);

// Drains what is waiting, drives the head to (panPos, tiltPos) unless disconnected, then
// sends node `node`'s store command (none for the position marker). The store command goes
// out also in the disconnected state, but not when the board fell silent during this call.
void StoreNode(DeviceLink& link, int node, int panPos, int tiltPos);

} // namespace NodeTeaching
