#pragma once

#include "session/ServoLimits.h"

#include <QPoint>
#include <array>

struct StateRecord;

// One whole configuration of the head and the board, as a settings file holds it and as the
// window shows it: the operating mode, the two speeds, the dwell, the PIR response mask, the
// active node count, the fifteen stored nodes and the four servo limits.
//
// Node points and limits are map units 0..255, pan counted left to right on the map (the board's
// pan value is 255 minus it).
struct BoardConfiguration {
    static constexpr int kNoMode = -1; // no mode chosen: no mode is selected nor sent
    static constexpr int kModes = 3;   // 0 Direct Control, 1 Stepping Action, 2 Sweeping Motion
    static constexpr int kNodes = 15;  // home, step nodes 1..8, alarm nodes 1..4, sweep ends
    static constexpr int kNeverSetCount = 0;
    static constexpr int kLowestCount = 1;
    static constexpr int kHighestCount = 8;
    // A settings file line holds a 16-bit signed integer; a mask and a count are kept as a
    // file gives them (the board takes what it can: the mask's low eight bits, a settable
    // count), so that what was opened is saved again unchanged.
    static constexpr int kLowestStoredValue = -32768;
    static constexpr int kHighestStoredValue = 32767;
    static constexpr int kHighestPosition = 255;
    // The speed and dwell inputs hold their values to these bounds.
    static constexpr int kHighestSpeed = 255;
    static constexpr int kLowestDwell = 1;

    int mode = kNoMode;
    int panSpeed = 0;
    int dwell = 0;
    int responseMask = 0; // bit 2(p-1)+(r-1) set when PIR input p switches relay r
    int nodeCount = kNeverSetCount;
    int tiltSpeed = 0;
    std::array<QPoint, kNodes> nodes{};
    ServoLimits limits;

    bool operator==(const BoardConfiguration&) const = default;

    static bool isMode(int mode) { return mode >= kNoMode && mode < kModes; }
    // A count the Nodes panel could set; only such a count is sent to the board.
    static bool isSettableCount(int count) {
        return count >= kLowestCount && count <= kHighestCount;
    }
    static bool isPosition(int value) { return value >= 0 && value <= kHighestPosition; }
    // One bit for each of the eight PIR response boxes.
    static constexpr int kHighestResponseMask = 255;
    static bool isResponseMask(int mask) { return mask >= 0 && mask <= kHighestResponseMask; }
    static bool isStoredValue(int value) {
        return value >= kLowestStoredValue && value <= kHighestStoredValue;
    }

    // The configuration the board holds according to its state record, with the limits in
    // force (the board does not store them).
    static BoardConfiguration fromStateRecord(const StateRecord& record, const ServoLimits& limits);
};
