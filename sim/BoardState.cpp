/*
 * Builds a board's starting state, with the head resting at home.
 */
#include "BoardState.h"

BoardState BoardState::factoryDefaults() {
    BoardState state;
    state.nodes[0] = {128, 128};
    const std::array<BoardPosition, 8> ring{{
        {128, 60},
        {176, 80},
        {196, 128},
        {176, 176},
        {128, 196},
        {80, 176},
        {60, 128},
        {80, 80},
    }};
    // Slot 0 is home, so ring[0] lands in nodes[1] and ring[7] in nodes[8]; the alarm nodes take 9
    // to 12.
    for (int k = 0; k < 8; ++k)
        state.nodes[1 + k] = ring[k];
    state.nodes[9] = {50, 50};
    state.nodes[10] = {205, 50};
    state.nodes[11] = {205, 205};
    state.nodes[12] = {50, 205};
    state.sweepEnds = {BoardPosition{60, 110}, BoardPosition{196, 110}};
    state.head = state.nodes[0];
    return state;
}
