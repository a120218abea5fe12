#pragma once

// The map's pan coordinate runs the other way from the board's: a map pan coordinate p is the
// board's pan value 255 - p, in every command, in the status bar and in stored files. This is
// the one place that knows it. Tilt is the same on the map and on the board.
namespace PanAxis {

inline constexpr int kMaxPosition = 255;

constexpr int boardFromMap(int panPos) {
    return kMaxPosition - panPos;
}

constexpr int mapFromBoard(int boardPan) {
    return kMaxPosition - boardPan;
}

} // namespace PanAxis
