#pragma once

class QString;
class QWidget;

// The tooltips of the main window's controls: what each does and the key that does it too, so
// that what the window hides behind a click (the node count behind "Nodes:", the goto behind a
// marker's right button) can be found by pointing at it. Controls are found by their names.
namespace ControlTips {

void addTo(QWidget& window);

// What the marker of node `index` (0..16, or the position marker) does under the mouse.
QString nodeTip(int index);

} // namespace ControlTips
