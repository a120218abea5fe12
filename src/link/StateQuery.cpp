#include "StateQuery.h"

#include "Command.h"
#include "DeviceLink.h"

namespace StateQuery {

Outcome read(DeviceLink& link) {
    link.drainBeforeQuery();
    link.SendCommand(Command::query());
    if (!link.waitForStateRecord(StateRecord::kBytes))
        return {};
    return check(link, link.port().readAll());
}

Outcome check(DeviceLink& link, QByteArray reply) {
    if (link.byteWaitingAfterExchange())
        reply += link.port().readAll();
    Outcome outcome;
    outcome.record = StateRecord::parse(reply);
    outcome.refused = !outcome.record;
    return outcome;
}

} // namespace StateQuery
