#pragma once

#include "SpeedInput.h"

#include <QFrame>

class HeadCommands;
class QComboBox;

// fmeTopBar: the pan speed, tilt speed and dwell inputs with their spinners, and the mode list.
class TopBar final : public QFrame {
    Q_OBJECT

public:
    explicit TopBar(HeadCommands& commands, QWidget* parent = nullptr);

    SpeedInput* pan() const { return m_pan; }     // txtPan, udPan, "S"
    SpeedInput* tilt() const { return m_tilt; }   // txtTilt, udTilt, "U"
    SpeedInput* dwell() const { return m_dwell; } // txtDwell, udDwell, "W"
    QComboBox* cmbModes() const { return m_cmbModes; }

    // The values as an operator's change would set them: each runs its input's own handling
    // (the mode list, the boxes send their commands). showMode(-1) selects no mode.
    void showMode(int mode);
    void showPanSpeed(int speed);
    void showTiltSpeed(int speed);
    void showDwell(int dwell);
    // The values as the board holds them, without running the inputs' handling: nothing is
    // sent.
    void showWithoutSending(int mode, int panSpeed, int tiltSpeed, int dwell);
    // The mode list's index (-1 when none is chosen) and the boxes' texts as typed.
    int mode() const;
    QString panSpeedText() const;
    QString tiltSpeedText() const;
    QString dwellText() const;

private:
    SpeedInput* makeInput(const char* boxName, const char* spinnerName, QRect box, QRect spinner,
                          SpeedInput::Setting setting, HeadCommands& commands);

    SpeedInput* m_pan;
    SpeedInput* m_tilt;
    SpeedInput* m_dwell;
    QComboBox* m_cmbModes;
};
