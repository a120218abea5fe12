#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The symbols of the map and its strips, drawn as shapes so that nothing depends on a symbol
// font the system may lack.
enum class GlyphShape {
    CircledStar,          // home node
    NegativeCircledDigit, // step nodes 1..8
    Bell,                 // alarm nodes
    SmallStar,            // sweep-line ends
    CrossHair,            // position marker
    DownArrowhead,        // pan limit markers
    RightArrowhead,       // tilt limit markers
};

struct Glyph {
    GlyphShape shape = GlyphShape::CrossHair;
    int digit = 0; // for NegativeCircledDigit
};

// Paints `glyph` in `colour`, fitted into `box` (device pixels).
void paintGlyph(QPainter& painter, const QRectF& box, const Glyph& glyph, const QColor& colour,
                bool bold);
