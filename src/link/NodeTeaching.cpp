#include "NodeTeaching.h"

#include "Command.h"
#include "DeviceLink.h"

#include <optional>

namespace {

constexpr std::chrono::seconds kRepeatLimit{3};

// An exchange is answered when its reply arrived during the wait (a reply delivered in one
// piece leaves nothing behind) or when more of it is still arriving right after.
bool sendAnswered(DeviceLink& link, const QByteArray& command) {
    const bool replied = link.SendCommand(command);
    return link.byteWaitingAfterExchange() || replied;
}

// Sends `command` until an exchange is answered, starting no new one after kRepeatLimit.
// Returns whether the last exchange was answered, and, when `answerBy` is given, whether that
// happened within it since the first send.
bool sendUntilAnswered(DeviceLink& link, const QByteArray& command,
                       std::optional<std::chrono::seconds> answerBy) {
    const Clock::Instant start = link.clock().now();
    bool answered = false;
    do {
        answered = sendAnswered(link, command);
    } while (!answered && link.clock().now() - start < kRepeatLimit);
    return answered && (!answerBy || link.clock().now() - start <= *answerBy);
}

} // namespace

namespace NodeTeaching {

bool driveHeadTo(DeviceLink& link, int panPos, int tiltPos) {
    // A pan reply later than kRepeatLimit counts as none; a tilt exchange that ended with its
    // reply counts, however long the reply took within the reply wait.
    if (!sendUntilAnswered(link, Command::panTo(panPos), kRepeatLimit) ||
        !sendUntilAnswered(link, Command::tiltTo(tiltPos), std::nullopt)) {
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
