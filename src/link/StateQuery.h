#pragma once

#include "StateRecord.h"

#include <QByteArray>
#include <optional>

class DeviceLink;

// Reading the board's state record: the drain, "Q", the wait for the record, and the checks
// that it is one. Shared by the window's download and the command-line backup.
namespace StateQuery {

struct Outcome {
    // The record, when one arrived and passed StateRecord's checks.
    std::optional<StateRecord> record;
    // Whether the reply came in time but was refused as no record.
    bool refused = false;
};

// Drains the line, sends "Q" and waits for the record's bytes. Whatever came with them (a CR LF
// ending the record, a report right after it) is read with the record and dropped; a report in
// it, or in what the drain took, is heard by the link's report listener all the same. What is
// refused has been read and is gone; a reply that did not complete in time stays waiting.
Outcome read(DeviceLink& link);

// Checks `reply`, the bytes collected after a "Q", as a record: what arrives within the link's
// late-byte grace is taken with it first (blocks at most that long), so the tail of a record
// still trickling in is not left for the next reader. For a caller that collects the reply
// without blocking (the board finder).
Outcome check(DeviceLink& link, QByteArray reply);

} // namespace StateQuery
