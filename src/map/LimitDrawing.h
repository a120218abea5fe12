#pragma once

#include "session/ServoLimits.h"

class LimitStrip;
class MapWidget;

// Drawing the servo limits: the lines and the work area from the working limits, the limit
// markers, and the value labels from the committed limits.
namespace LimitDrawing {

// The four dashed limit lines and the white work area between them.
void drawLimitLines(MapWidget& map, const ServoLimits& working);
// The value labels beside their markers, showing the committed limits.
void showLimitValues(LimitStrip& pan, LimitStrip& tilt, const ServoLimits& committed);
// The four limit markers over their limit lines, in the order tilt min, tilt max, pan min, pan max.
void placeLimitMarkers(LimitStrip& pan, LimitStrip& tilt, const ServoLimits& working);
// All three: the shaded limits, the markers at the working limits and the committed values, as
// Done and File > Open leave them.
void showLimits(MapWidget& map, LimitStrip& pan, LimitStrip& tilt, const ServoLimits& working,
                const ServoLimits& committed);

} // namespace LimitDrawing
