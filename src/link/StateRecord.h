#pragma once

#include <QByteArrayView>
#include <QPoint>
#include <array>
#include <optional>

// The board's reply to "Q": at least 46 bytes, one byte a field, numbered from 1; a board may
// end it with CR LF or send a report right after it, so what follows byte 46 is no part of it.
// Positions are the board's values (pan reversed against the map, see PanAxis).
struct StateRecord {
    static constexpr int kBytes = 46;
    static constexpr int kStoredNodes = 13; // home, step nodes 1..8, alarm nodes 1..4
    static constexpr int kHighestMode = 2;

    struct BoardPoint {
        int pan = 0;
        int tilt = 0;
        bool operator==(const BoardPoint&) const = default;
        // The same point in map units (see PanAxis).
        QPoint mapPoint() const;
    };

    int mode = 0;                                 // byte 2, 0..kHighestMode
    int panSpeed = 0;                             // byte 4
    int dwell = 0;                                // byte 5
    int responseMask = 0;                         // byte 6
    int nodeCount = 0;                            // byte 7
    int tiltSpeed = 0;                            // byte 10
    std::array<BoardPoint, 2> sweepEnds{};        // bytes 11..14
    std::array<BoardPoint, kStoredNodes> nodes{}; // bytes 21 + 2k, 22 + 2k

    bool operator==(const StateRecord&) const = default;

    // The record in the first kBytes of `reply` (later bytes are ignored), or nothing when the
    // reply cannot be one: shorter than kBytes, starting with the echo of the query (an adapter
    // that echoes what it sends shifts every field), or with a mode byte the board does not
    // have. Taking such a reply would show and store wrong values.
    static std::optional<StateRecord> parse(QByteArrayView reply);
};
