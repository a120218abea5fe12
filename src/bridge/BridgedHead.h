#pragma once

#include <QObject>
#include <QString>
#include <optional>

// The head as the MQTT bridge sees it: three commands carried out on the link's thread, each
// under the same rule as the operator's hand, and the states it reports. The window and the
// headless service each give one.
class BridgedHead : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Each returns nothing when the command went to the board, else why it was refused.
    virtual std::optional<QString> goToNode(int node) = 0;           // 0..12
    virtual std::optional<QString> setRelay(int relay, bool on) = 0; // relay 1 or 2
    virtual std::optional<QString> setMode(int mode) = 0;            // 0..2

signals:
    // PIR input 1..4 is shown as alarmed (on) or no longer (off).
    void alarmChanged(int input, bool on);
    void relayChanged(int relay, bool on);
    void modeChanged(int mode);
    // The head's position in the board's values 0..255.
    void positionChanged(int pan, int tilt);
};
