#pragma once

#include "Glyph.h"

#include <QColor>
#include <QSizeF>
#include <QString>

// The sixteen node markers of the map: 0 home, 1..8 step nodes, 9..12 the alarm nodes of PIR
// inputs 1..4, 13 and 14 the sweep-line ends, 15 the position marker.
namespace NodeTable {

inline constexpr int kNodes = 16;
inline constexpr int kHome = 0;
inline constexpr int kFirstAlarmNode = 9;
inline constexpr int kLastAlarmNode = 12;
inline constexpr int kSweepEnd1 = 13;
inline constexpr int kSweepEnd2 = 14;
inline constexpr int kPositionMarker = 15;

struct NodeStyle {
    Glyph glyph;
    QColor colour;
    bool bold = false;
    QSizeF size; // twips
    QString tag;
};

NodeStyle styleOf(int index);

inline bool isAlarmNode(int index) {
    return index >= kFirstAlarmNode && index <= kLastAlarmNode;
}

} // namespace NodeTable
