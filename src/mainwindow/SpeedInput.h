#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringView>

class DeviceLink;
class QLineEdit;
class UpDown;

// One of the three numeric inputs of the top bar (pan speed "S", tilt speed "U", dwell "W"):
// a text box and its spinner. Every change of the text, by the operator or the program, is
// checked and sent at once, followed by the command pause:
//   empty: nothing; not a number: "0"; above 255: "255"; below the lower bound: the bound.
// A replacement is itself a change, handled to its end before the interrupted handling goes on
// and sends the final text again: a corrected value reaches the board twice.
class SpeedInput final : public QObject {
    Q_OBJECT

public:
    static constexpr int kUpperBound = 255;

    using CommandBuilder = QByteArray (*)(QStringView text);

    SpeedInput(QLineEdit* box, UpDown* spinner, CommandBuilder command, int lowerBound,
               DeviceLink& link, QObject* parent = nullptr);

    QLineEdit* box() const { return m_box; }
    UpDown* spinner() const { return m_spinner; }
    void setEnabled(bool enabled);

private:
    void onTextChanged();
    void onStepped(int delta);

    QLineEdit* m_box;
    UpDown* m_spinner;
    CommandBuilder m_command;
    int m_lowerBound;
    int m_spinnerValue = 127;
    DeviceLink& m_link;
};
