#pragma once

#include "Glyph.h"
#include "TwipsPlaced.h"

#include <QWidget>

// A marker drawn as a glyph on a transparent background: the node markers of the map and the
// limit markers of the strips.
class GlyphLabel : public TwipsPlaced<QWidget> {
    Q_OBJECT

public:
    GlyphLabel(const Glyph& glyph, const QColor& colour, bool bold, QWidget* parent = nullptr);

    QColor colour() const { return m_colour; }
    void setColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph m_glyph;
    QColor m_colour;
    bool m_bold;
};
