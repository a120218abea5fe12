/*
 * Picks the record's fields out of the reply by fixed position, after refusing replies that cannot
 * be one.
 */
#include "StateRecord.h"

#include "PanAxis.h"

QPoint StateRecord::BoardPoint::mapPoint() const {
    return {PanAxis::mapFromBoard(pan), tilt};
}

std::optional<StateRecord> StateRecord::parse(QByteArrayView bytes) {
    if (bytes.size() < kBytes || bytes.startsWith("Q\r"))
        return std::nullopt;
    const auto field = [bytes](int number) {
        // Going through unsigned char keeps values above 127 positive where char is signed: 0xC8
        // gives 200, not -56.
        return static_cast<int>(static_cast<unsigned char>(bytes[number - 1]));
    };
    StateRecord record;
    record.mode = field(2);
    if (record.mode > kHighestMode)
        return std::nullopt;
    record.panSpeed = field(4);
    record.dwell = field(5);
    record.responseMask = field(6);
    record.nodeCount = field(7);
    record.tiltSpeed = field(10);
    for (int end = 0; end < 2; ++end)
        record.sweepEnds[end] = {field(11 + 2 * end), field(12 + 2 * end)};
    // The last node, k = 12, takes bytes 45 and 46, the end of the length checked above.
    for (int k = 0; k < kStoredNodes; ++k)
        record.nodes[k] = {field(21 + 2 * k), field(22 + 2 * k)};
    return record;
}
