#pragma once

#include "Glyph.h"
#include "link/NodeIndex.h"

#include <QColor>
#include <QSizeF>
#include <QString>

// The look of the sixteen node markers of the map (their indices: NodeIndex).
namespace NodeTable {

using namespace NodeIndex;

struct NodeStyle {
    Glyph glyph;
    QColor colour;
    bool bold = false;
    QSizeF size; // twips
    QString tag;
};

NodeStyle styleOf(int index);

} // namespace NodeTable
