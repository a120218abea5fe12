#pragma once

#include "HeadConfiguration.h"

#include <QObject>
#include <QPoint>
#include <QStringView>

class AlarmPoll;
class DeviceLink;
class OperatingState;

// The one sender of the commands the window, the command-line tool and the MQTT bridge give
// (the alarm poll switches the relays of a display itself; the state query and the board
// finder ask for the record on the link), and where what they set is written into the
// operating state and the configuration model. Callers decide first whether the command
// may go (the window's input paths and the bridge ask the operator lock); this class only says
// what goes on the wire, in which order, with which pause.
//
// The wire forms keep the input controls' design: a speed, a dwell and a node count go out as
// their input holds them ("S12.5" for a box holding "12.5"), the configuration takes the number.
// Every send blocks as DeviceLink::SendCommand does; those returning bool say whether the board
// answered within the reply wait.
class HeadCommands final : public QObject {
    Q_OBJECT

public:
    using Setting = HeadConfiguration::Setting;

    HeadCommands(DeviceLink& link, OperatingState& state, HeadConfiguration& configuration,
                 AlarmPoll& poll, QObject* parent = nullptr);

    HeadConfiguration& configuration() { return m_configuration; }

    // "M": the board takes `mode`, and so do the session and the configuration; always for the
    // operator's choice, only when the board answered for a command from outside the window.
    enum class ModeTaking { Always, WhenAnswered };
    bool chooseMode(int mode, ModeTaking taking = ModeTaking::Always);
    // "M" alone, the session's mode left as it is (the download's return to Direct Control).
    bool sendMode(int mode);

    // A speed or dwell as its input holds `text` (already checked by the input), with the
    // command pause; the configuration takes `value`, the number the text stands for.
    void setSettingAsTyped(Setting setting, QStringView text, int value);
    // A speed or dwell as it stands, without the command pause and without touching the
    // configuration (the upload's own sends, or a bounded value re-sent for the command line).
    bool sendSetting(Setting setting, QStringView text);

    // "R" with the command pause; the configuration takes `mask`.
    void setResponseMask(int mask);
    // "R" alone, bits above the eighth dropped (the upload's own send).
    bool sendResponseMask(int mask);

    // "N" as the Nodes panel holds `text`; the configuration takes `count`.
    bool setNodeCountAsTyped(QStringView text, int count);

    // Relay 1 or 2 by the operator's toggle: goes to the board only while no alarm display owns
    // the relays (see AlarmPoll::switchRelay).
    void switchRelay(int relay, bool on);
    // Relay 1 or 2 from outside the window, only while alarm clear; whether the board took it.
    bool sendRelay(int relay, bool on);

    // "G": the head to stored node `node` (0..12); false for other nodes (nothing sent) and
    // when the board did not answer.
    bool goToNode(int node);
    // The pad: "A" and "B" to `point`, which becomes the head position.
    void jogTo(QPoint point);
    // A node drag: the head driven to `point` as the teach does it; false when the board is
    // taken for gone.
    bool driveHeadTo(QPoint point);
    // The board stores `point` as node `node` (none for the position marker), the head driven
    // there first; the configuration takes the node.
    void teachNode(int node, QPoint point);
    // The upload's own steps, each one line and nothing more; whether reply bytes came (see
    // DeviceLink::SendCommand).
    bool sendPanTo(int pan);
    bool sendTiltTo(int tilt);
    bool sendStoreNode(int node);
    bool sendGoToNode(int node);

private:
    bool send(QByteArrayView command);

    DeviceLink& m_link;
    OperatingState& m_state;
    HeadConfiguration& m_configuration;
    AlarmPoll& m_poll;
};
