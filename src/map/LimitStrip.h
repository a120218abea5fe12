#pragma once

#include "GlyphLabel.h"
#include "TwipsPlaced.h"

#include <QLabel>

// A limit strip beside the map: fmePanAlter above it (markers pointing down, x shared with
// the map) or fmeTiltAlter left of it (markers pointing right, y shared with the map). Each
// carries a minimum and a maximum limit marker and their value labels.
class LimitStrip final : public TwipsPlaced<QWidget> {
    Q_OBJECT

public:
    enum class Axis { Pan, Tilt };

    LimitStrip(Axis axis, QWidget* parent = nullptr);

    Axis axis() const { return m_axis; }
    GlyphLabel* minMarker() const { return m_minMarker; }        // lblPanMinDrag / lblTiltMinDrag
    GlyphLabel* maxMarker() const { return m_maxMarker; }        // lblPanMaxDrag / lblTiltMaxDrag
    TwipsPlaced<QLabel>* minValue() const { return m_minValue; } // lblPanMinVal / lblTiltMinVal
    TwipsPlaced<QLabel>* maxValue() const { return m_maxValue; } // lblPanMaxVal / lblTiltMaxVal

    // A limit marker over the map coordinate `value` of its limit line.
    void placeMarker(GlyphLabel* marker, int value);

    // The strip, its markers and value labels drawn `zoom` times the design size.
    void setZoom(double zoom, QPointF anchor = {}) override;

private:
    GlyphLabel* makeMarker(const char* name);
    TwipsPlaced<QLabel>* makeValue(const char* name);

    Axis m_axis;
    GlyphLabel* m_minMarker;
    GlyphLabel* m_maxMarker;
    TwipsPlaced<QLabel>* m_minValue;
    TwipsPlaced<QLabel>* m_maxValue;
};
