#include "NodeTeaching.h"

#include "Command.h"
#include "DeviceLink.h"

namespace {

constexpr std::chrono::seconds kRepeatLimit{3};

// Sends `command` until a reply byte is left waiting after the exchange. Returns false when
// kRepeatLimit has passed since the first send.
bool sendUntilAnswered(DeviceLink& link, const QByteArray& command) {
    const Clock::Instant start = link.clock().now();
    bool answered = false;
    do {
        link.SendCommand(command);
        answered = link.byteWaitingAfterExchange();
    } while (!answered && link.clock().now() - start < kRepeatLimit);
    return link.clock().now() - start <= kRepeatLimit;
}

} // namespace

namespace NodeTeaching {

bool driveHeadTo(DeviceLink& link, int panPos, int tiltPos) {
    if (!sendUntilAnswered(link, Command::panTo(panPos)) ||
        !sendUntilAnswered(link, Command::tiltTo(tiltPos))) {
        link.setDisconnected(true);
        return false;
    }
    return true;
}

void StoreNode(DeviceLink& link, int node, int panPos, int tiltPos) {
    link.drainUntilQuiet();
    if (!link.isDisconnected() && !driveHeadTo(link, panPos, tiltPos))
        return;
    if (const auto store = Command::storeNode(node))
        link.SendCommand(*store);
}

} // namespace NodeTeaching
