#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <optional>

// The head as the MQTT bridge sees it: three commands carried out on the link's thread, each
// under the same rule as the operator's hand, and the states it reports. The window and the
// headless service each give one. A state is reported only as far as it is known: nothing
// (std::nullopt) stands for "not known", never for a guess.
class AbstractRemoteHead : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Each returns nothing when the board answered the command, else why it was refused; a
    // refused command changes no state.
    virtual std::optional<QString> goToNode(int node) = 0;           // 0..12
    virtual std::optional<QString> setRelay(int relay, bool on) = 0; // relay 1 or 2
    virtual std::optional<QString> setMode(int mode) = 0;            // 0..2

    // Whether the board answers now: its port is open and the disconnected state is not shown.
    virtual bool isBoardAvailable() const = 0;
    // What keeps the link busy for seconds now (a settings file being sent), if anything: a
    // command arriving meanwhile is refused with it rather than carried out long after.
    virtual std::optional<QString> busyWith() const { return std::nullopt; }

signals:
    // PIR input 1..4 is shown as alarmed (on) or no longer (off).
    void alarmChanged(int input, bool on);
    // Relay 1 or 2 as the board has it.
    void relayChanged(int relay, std::optional<bool> on);
    // 0 Direct Control, 1 Stepping Action, 2 Sweeping Motion.
    void modeChanged(std::optional<int> mode);
    // The head's position in the board's values 0..255 (pan, tilt).
    void positionChanged(std::optional<QPoint> position);
    void boardAvailable(bool available);
};
