#pragma once

#include <QByteArrayView>
#include <array>
#include <optional>

// The board's reply to "Q": one byte a field, numbered from 1. Positions are the board's
// values (pan reversed against the map, see PanAxis); bytes after the 46th are ignored.
struct StateRecord {
    static constexpr int kBytes = 46;
    static constexpr int kStoredNodes = 13; // home, step nodes 1..8, alarm nodes 1..4

    struct BoardPoint {
        int pan = 0;
        int tilt = 0;
        bool operator==(const BoardPoint&) const = default;
    };

    int mode = 0;                                 // byte 2
    int panSpeed = 0;                             // byte 4
    int dwell = 0;                                // byte 5
    int responseMask = 0;                         // byte 6
    int nodeCount = 0;                            // byte 7
    int tiltSpeed = 0;                            // byte 10
    std::array<BoardPoint, 2> sweepEnds{};        // bytes 11..14
    std::array<BoardPoint, kStoredNodes> nodes{}; // bytes 21 + 2k, 22 + 2k

    // The record in `bytes`, or nothing when fewer than kBytes arrived.
    static std::optional<StateRecord> parse(QByteArrayView bytes);
};
