/*
 * Fetches the state record by draining, asking, waiting and parsing; read ends in check, which
 * also serves replies collected elsewhere.
 */
#include "StateQuery.h"

#include "Command.h"
#include "DeviceLink.h"

namespace StateQuery {

Outcome read(DeviceLink& link) {
    link.drainBeforeQuery();
    link.SendCommand(Command::query());
    if (!link.waitForStateRecord(StateRecord::kBytes)) {
        link.reports().endRecord();
        return {};
    }
    return check(link, link.port().readAll());
}

Outcome check(DeviceLink& link, QByteArray reply) {
    if (link.byteWaitingAfterExchange())
        reply += link.port().readAll();
    // Comes after the late bytes are read, since those may still belong to the record.
    link.reports().endRecord();
    Outcome outcome;
    outcome.record = StateRecord::parse(reply);
    outcome.refused = !outcome.record;
    return outcome;
}

} // namespace StateQuery
