#pragma once

#include <QString>

// What the map's drag handling needs from the windows above it: committing the configuration's
// working limits, the status bar and the alarm display.
class MapHost {
public:
    virtual ~MapHost() = default;

    // The configuration's working limits become the committed ones and setup.res is rewritten.
    // Returns why the limits were refused, or an error text when the file could not be
    // written; empty on success.
    virtual QString commitSetup() = 0;
    virtual void reportError(const QString& text) = 0;
    // Status bar panels 1 and 2 from the head position; a position marker drag writes the tilt
    // as " Tilt: " (a blank after the colon), every other writer as " Tilt:".
    virtual void showPosition(bool dragging) = 0;
    // A right press on alarm node 8 + alarm.
    virtual void raiseTestAlarm(int alarm) = 0;
};
