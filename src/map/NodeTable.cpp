/*
 * Picks a marker's glyph, colour, weight, size and tag from its node index by testing the index
 * ranges in turn, with no stored state.
 */
#include "NodeTable.h"

namespace NodeTable {

NodeStyle styleOf(int index) {
    if (index == kHome)
        return {{GlyphShape::CircledStar, 0}, QColor(128, 128, 0), false, {204, 228}, {}};
    if (index >= 1 && index <= 8)
        return {
            {GlyphShape::NegativeCircledDigit, index}, QColor(0, 0, 192), false, {204, 228}, {}};
    if (isAlarmNode(index)) {
        const QSizeF size = index == 10 ? QSizeF(225, 225) : QSizeF(228, 228);
        return {{GlyphShape::Bell, 0}, QColor(192, 0, 0), true, size, {}};
    }
    if (index == kSweepEnd1 || index == kSweepEnd2) {
        const QString tag =
            index == kSweepEnd1 ? QStringLiteral("LineEnd1") : QStringLiteral("LineEnd2");
        return {{GlyphShape::SmallStar, 0}, QColor(0, 128, 0), true, {228, 228}, tag};
    }
    // Reached by each index the tests above leave over, so one outside the table gets the position
    // marker's look too.
    return {{GlyphShape::CrossHair, 0}, QColor(0, 0, 0), true, {225, 225}, {}};
}

} // namespace NodeTable
