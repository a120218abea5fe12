#pragma once

#include "session/HeadConfiguration.h"

#include <QObject>

class HeadCommands;
class QLineEdit;
class UpDown;

// One of the three numeric inputs of the top bar (pan speed "S", tilt speed "U", dwell "W"):
// a text box and its spinner. Every change of the text, by the operator or the program, is
// checked and sent at once, followed by the command pause:
//   empty: nothing; not a number: "0"; above 255: "255"; below the lower bound: the bound.
// A replacement is itself a change, handled to its end before the interrupted handling goes on
// and sends the final text again: a corrected value reaches the board twice. The session's
// configuration takes the number the text stands for, rounded half to even; a value the
// configuration takes from elsewhere is shown without sending, unless the text already stands
// for it.
class SpeedInput final : public QObject {
    Q_OBJECT

public:
    using Setting = HeadConfiguration::Setting;

    SpeedInput(QLineEdit* box, UpDown* spinner, Setting setting, HeadCommands& commands,
               QObject* parent = nullptr);

    QLineEdit* box() const { return m_box; }
    UpDown* spinner() const { return m_spinner; }
    void setEnabled(bool enabled);

private:
    void onTextChanged();
    void onStepped(int delta);
    void onSettingChanged(Setting setting, int value);
    // `value` in the box without running its handling: nothing is sent.
    void showUnsent(int value);

    QLineEdit* m_box;
    UpDown* m_spinner;
    Setting m_setting;
    int m_lowerBound;
    int m_upperBound;
    int m_spinnerValue = HeadConfiguration::kStartSpeed;
    HeadCommands& m_commands;
};
