#pragma once

class LimitStrip;
class MapWidget;
class PirGrid;
class QWidget;
class StatusPanels;
class TopBar;

// The main window's panels that show a board configuration, handed by the window to the
// commands that fill or read them (the download, File > Open and File > Save). `window` is the
// parent of their message boxes.
struct WindowPanels {
    QWidget& window;
    TopBar& topBar;
    MapWidget& map;
    LimitStrip& panStrip;
    LimitStrip& tiltStrip;
    PirGrid& pirGrid;
    StatusPanels& status;
};
