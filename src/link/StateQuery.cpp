#include "StateQuery.h"

#include "Command.h"
#include "DeviceLink.h"

namespace StateQuery {

Outcome read(DeviceLink& link) {
    link.drainBeforeQuery();
    link.SendCommand(Command::query());
    if (!link.waitForStateRecord(StateRecord::kBytes))
        return {};
    QByteArray reply = link.port().readAll();
    if (link.byteWaitingAfterExchange())
        reply += link.port().readAll();
    Outcome outcome;
    outcome.record = StateRecord::parse(reply);
    outcome.refused = !outcome.record;
    return outcome;
}

} // namespace StateQuery
