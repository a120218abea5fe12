/*
 * Draws each symbol from proportions of one square, so it scales with the box it is given.
 * paintGlyph centres that square, sets pen and brush, then draws the chosen shape, with star and
 * paintBell building the two less simple outlines. The caller's painter settings are saved first
 * and put back at the end.
 */
#include "Glyph.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace {

// Walks round the centre, alternating outer and inner radius. The angle starts at minus a quarter
// turn, which is straight up because y grows downwards; 5 points give 10 corners, 36 degrees
// apart.
QPolygonF star(QPointF centre, double outer, double inner, int points) {
    QPolygonF polygon;
    for (int i = 0; i < 2 * points; ++i) {
        const double radius = i % 2 == 0 ? outer : inner;
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / points;
        polygon << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    return polygon;
}

void paintBell(QPainter& p, const QRectF& r) {
    const double w = r.width();
    const double h = r.height();
    QPainterPath bell;
    bell.moveTo(r.left() + 0.15 * w, r.top() + 0.75 * h);
    // Left flank up to the crown at the centre line; the second curve mirrors it down the right
    // side, so a change to one needs the same in the other.
    bell.cubicTo(r.left() + 0.30 * w, r.top() + 0.60 * h, r.left() + 0.20 * w, r.top() + 0.12 * h,
                 r.center().x(), r.top() + 0.12 * h);
    bell.cubicTo(r.right() - 0.20 * w, r.top() + 0.12 * h, r.right() - 0.30 * w, r.top() + 0.60 * h,
                 r.right() - 0.15 * w, r.top() + 0.75 * h);
    bell.closeSubpath();
    p.drawPath(bell);
    p.drawEllipse(QPointF(r.center().x(), r.top() + 0.85 * h), 0.09 * w, 0.09 * h);
}

} // namespace

void paintGlyph(QPainter& p, const QRectF& box, const Glyph& glyph, const QColor& colour,
                bool bold) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The shorter side decides, so shapes are not stretched: a 30 by 20 box gives a square of 20,
    // set in 5 from the left.
    const double side = std::min(box.width(), box.height());
    const QRectF r(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    const QPointF c = r.center();
    // A side of 24 gives a pen of 3 bold or 2 plain; at 10 the minimums of 1.5 and 1 take over.
    QPen pen(colour, bold ? std::max(1.5, side / 8) : std::max(1.0, side / 12));
    p.setPen(pen);
    p.setBrush(colour);

    switch (glyph.shape) {
    case GlyphShape::CircledStar:
        // Without a fill the ring stays open and the star inside it remains visible.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, side * 0.42, side * 0.42);
        p.setBrush(colour);
        p.drawPolygon(star(c, side * 0.30, side * 0.12, 5));
        break;
    case GlyphShape::NegativeCircledDigit: {
        p.drawEllipse(c, side * 0.45, side * 0.45);
        QFont font = p.font();
        // Kept at 6 pixels or more: a side of 8 would give 4.
        font.setPixelSize(std::max(6, static_cast<int>(side * 0.62)));
        font.setBold(true);
        p.setFont(font);
        // White, since the disc behind the digit is filled with the glyph's colour.
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, QString::number(glyph.digit));
        break;
    }
    case GlyphShape::Bell:
        paintBell(p, r);
        break;
    case GlyphShape::SmallStar:
        p.drawPolygon(star(c, side * 0.40, side * 0.13, 3));
        break;
    case GlyphShape::CrossHair:
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, side * 0.30, side * 0.30);
        p.drawLine(QPointF(r.left(), c.y()), QPointF(r.right(), c.y()));
        p.drawLine(QPointF(c.x(), r.top()), QPointF(c.x(), r.bottom()));
        break;
    case GlyphShape::DownArrowhead:
        p.drawPolygon(QPolygonF{{r.left() + side * 0.1, r.top() + side * 0.25},
                                {r.right() - side * 0.1, r.top() + side * 0.25},
                                {c.x(), r.bottom() - side * 0.1}});
        break;
    case GlyphShape::RightArrowhead:
        p.drawPolygon(QPolygonF{{r.left() + side * 0.25, r.top() + side * 0.1},
                                {r.left() + side * 0.25, r.bottom() - side * 0.1},
                                {r.right() - side * 0.1, c.y()}});
        break;
    }
    p.restore();
}
