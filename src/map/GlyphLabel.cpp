/*
 * Paints its glyph over nearly the whole widget, and repaints when setColour brings a different
 * colour.
 */
#include "GlyphLabel.h"

#include <QPainter>

GlyphLabel::GlyphLabel(const Glyph& glyph, const QColor& colour, bool bold, QWidget* parent)
    : TwipsPlaced<QWidget>(parent)
    , m_glyph(glyph)
    , m_colour(colour)
    , m_bold(bold) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void GlyphLabel::setColour(const QColor& colour) {
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void GlyphLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A copy is faded while disabled, so the stored colour is intact when the widget is enabled
    // again.
    QColor colour = m_colour;
    if (!isEnabled())
        colour.setAlpha(110);
    paintGlyph(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_glyph, colour, m_bold);
}
