#pragma once

#include "SpeedInput.h"

#include <QFrame>

class DeviceLink;
class QComboBox;

// fmeTopBar: the pan speed, tilt speed and dwell inputs with their spinners, and the mode list.
class TopBar final : public QFrame {
    Q_OBJECT

public:
    TopBar(DeviceLink& link, QWidget* parent = nullptr);

    SpeedInput* pan() const { return m_pan; }     // txtPan, udPan, "S"
    SpeedInput* tilt() const { return m_tilt; }   // txtTilt, udTilt, "U"
    SpeedInput* dwell() const { return m_dwell; } // txtDwell, udDwell, "W"
    QComboBox* cmbModes() const { return m_cmbModes; }

private:
    SpeedInput* makeInput(const char* boxName, const char* spinnerName, QRect box, QRect spinner,
                          SpeedInput::CommandBuilder command, int lowerBound, DeviceLink& link);

    SpeedInput* m_pan;
    SpeedInput* m_tilt;
    SpeedInput* m_dwell;
    QComboBox* m_cmbModes;
};
