#pragma once

#include "ModeList.h"
#include "SpeedInput.h"

#include <QFrame>

class HeadCommands;

// fmeTopBar: the pan speed, tilt speed and dwell inputs with their spinners, and the mode list.
// They show the session's configuration; a mode taken from elsewhere (the bridge, a board found
// again) is shown without being sent again.
class TopBar final : public QFrame {
    Q_OBJECT

public:
    explicit TopBar(HeadCommands& commands, QWidget* parent = nullptr);

    SpeedInput* pan() const { return m_pan; }     // txtPan, udPan, "S"
    SpeedInput* tilt() const { return m_tilt; }   // txtTilt, udTilt, "U"
    SpeedInput* dwell() const { return m_dwell; } // txtDwell, udDwell, "W"
    // Whether the speed and dwell boxes each hold a whole number (an operator may have emptied
    // one: what a Save would write is then not what the window shows).
    bool settingsHoldWholeNumbers() const;
    ModeList* modeList() const { return m_modeList; }

    // The values as an operator's change would set them: each runs its input's own handling
    // (the mode list, the boxes send their commands), and a box whose text differs from the
    // number sends it although the configuration already holds it.
    void showMode(int mode);
    void showPanSpeed(int speed);
    void showTiltSpeed(int speed);
    void showDwell(int dwell);

private:
    SpeedInput* makeInput(const char* boxName, const char* spinnerName, QRect box, QRect spinner,
                          SpeedInput::Setting setting, HeadCommands& commands);

    SpeedInput* m_pan;
    SpeedInput* m_tilt;
    SpeedInput* m_dwell;
    ModeList* m_modeList;
};
