#pragma once

class QWidget;

// The tooltips of the main window's controls: what each does and the key that does it too, so
// that what the window hides behind a click (the node count behind "Nodes:", the goto behind a
// marker's right button) can be found by pointing at it. Controls are found by their names.
namespace ControlTips {

void addTo(QWidget& window);

} // namespace ControlTips
