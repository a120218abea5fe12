#pragma once

// The node table's indices, shared by the commands that name nodes and by the map's markers:
// 0 the home node, 1..8 the step nodes, 9..12 the alarm nodes of PIR inputs 1..4, 13 and 14
// the sweep-line ends, 15 the position marker.
namespace NodeIndex {

inline constexpr int kNodes = 16;
inline constexpr int kHome = 0;
inline constexpr int kFirstStepNode = 1;
inline constexpr int kLastStepNode = 8;
inline constexpr int kFirstAlarmNode = 9;
inline constexpr int kLastAlarmNode = 12;
inline constexpr int kSweepEnd1 = 13;
inline constexpr int kSweepEnd2 = 14;
inline constexpr int kPositionMarker = 15;

inline constexpr bool isAlarmNode(int index) {
    return index >= kFirstAlarmNode && index <= kLastAlarmNode;
}

} // namespace NodeIndex
