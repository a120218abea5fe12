#pragma once

#include <array>

// What the simulated controller board stores, in the board's own units: positions are servo
// values 0..255 (pan as the board counts it, the other way round from the map).
struct BoardPosition {
    int pan = 128;
    int tilt = 128;
    bool operator==(const BoardPosition&) const = default;
};

struct BoardState {
    static constexpr int kStoredNodes = 13; // home, step nodes 1..8, alarm nodes 1..4

    int mode = 0;
    int panSpeed = 20;
    int tiltSpeed = 20;
    int dwell = 5;
    int responseMask = 0;
    int nodeCount = 4;
    bool relay1 = false;
    bool relay2 = false;
    BoardPosition head;
    std::array<BoardPosition, kStoredNodes> nodes{};
    std::array<BoardPosition, 2> sweepEnds{};

    // A plausible factory setting: home in the middle, step nodes on a ring, alarm nodes
    // towards the corners, a sweep across the middle.
    static BoardState factoryDefaults();
};
