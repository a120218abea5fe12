#pragma once

#include "HeadConfiguration.h"
#include "OperatorLock.h"

#include <QObject>
#include <QPoint>
#include <QStringView>
#include <optional>

class DeviceLink;
class OperatingState;
class RelaySwitch;

// The one sender of the commands the window, the command-line tool and the MQTT bridge give
// (relays through RelaySwitch, which the alarm display shares; the state query and the board
// finder ask for the record on the link), and where what they set is written into the
// operating state and the configuration model.
//
// It keeps the operator rule for every command it is given: an operator's command (the
// window's controls, the command-line tool) goes only where OperatorLock::allows the action,
// a command from outside the window (the MQTT bridge) only where OperatorLock::refusesRemote
// finds nothing against it. A refused command sends nothing and changes nothing. Callers may
// ask the lock first for the look of their controls; the guarantee is here.
//
// The steps of the sequences (the state download, the settings file upload, the setup's Done,
// the limit pull) are no operator acts: their send-only forms below take no rule. While a
// Sequence is running, what the window's inputs send from their own change handling (a box the
// sequence filled, the mode list it set) belongs to the sequence too, and goes out whatever the
// rule says of the operator's hand.
//
// The wire forms keep the input controls' design: a speed, a dwell and a node count go out as
// their input holds them ("S12.5" for a box holding "12.5"), the configuration takes the number.
// Every send blocks as DeviceLink::SendCommand does.
class HeadCommands final : public QObject {
    Q_OBJECT

public:
    using Setting = HeadConfiguration::Setting;
    using Action = OperatorLock::Action;

    // What became of a command that may be refused.
    enum class Outcome {
        Answered,   // sent, and the board answered within the reply wait
        Unanswered, // sent, without an answer (or while the disconnected state is shown)
        Refused,    // the operator rule forbids it now: nothing sent, nothing changed
        NoSuchNode, // a goto to a node the board cannot visit: nothing sent
    };
    // What became of a command from outside the window; why, when it was refused.
    struct RemoteOutcome {
        Outcome outcome;
        std::optional<OperatorLock::Refusal> refusal;
    };

    HeadCommands(DeviceLink& link, OperatingState& state, HeadConfiguration& configuration,
                 const OperatorLock& lock, RelaySwitch& relays, QObject* parent = nullptr);

    HeadConfiguration& configuration() { return m_configuration; }

    // While one lives, the operator's forms below take no rule: what they send is a step of the
    // running sequence (the download's record or a file shown in the inputs, whose handling sends
    // it). Sequences do not overlap an operator's act: the window takes no input meanwhile.
    // What a sequence does, for whoever must be told that the board is busy with it.
    enum class Activity { SendingSettingsFile, ReadingBoardState };
    class Sequence {
    public:
        Sequence(HeadCommands& commands, Activity activity);
        ~Sequence();
        Sequence(const Sequence&) = delete;
        Sequence& operator=(const Sequence&) = delete;

    private:
        HeadCommands& m_commands;
    };
    // The outermost sequence running now, if any.
    std::optional<Activity> runningSequence() const { return m_sequenceActivity; }

    // The operator's commands. Those returning bool say whether the rule let them go.

    // "M": the board takes `mode`, and so do the session and the configuration, answered or not.
    Outcome chooseMode(int mode);
    // A speed or dwell as its input holds `text` (already checked by the input), with the
    // command pause; the configuration takes `value`, the number the text stands for.
    bool setSettingAsTyped(Setting setting, QStringView text, int value);
    // "R" with the command pause; the configuration takes `mask`.
    bool setResponseMask(int mask);
    // "N" as the Nodes panel holds `text`; the configuration takes `count`.
    bool setNodeCountAsTyped(QStringView text, int count);
    // Relay 1 or 2 by the operator's toggle: goes to the board only while no alarm display owns
    // the relays (see RelaySwitch::switchRelay).
    bool switchRelay(int relay, bool on);
    // "G": the head to stored node `node` (0..12).
    Outcome goToNode(int node);
    // The pad: "A" and "B" to `point`, which becomes the head position.
    bool jogTo(QPoint point);
    // A node drag: the head driven to `point` as the teach does it; false when refused or when
    // the board is taken for gone.
    bool driveHeadTo(QPoint point);
    // A node dropped: the board stores `point` as node `node` (none for the position marker),
    // the head driven there first; the configuration takes the node.
    bool teachNode(int node, QPoint point);

    // Commands from outside the window, under the rule for them. A mode and a relay change the
    // session only when the board answered; a relay is refused while an alarm display owns
    // the relays.
    RemoteOutcome remoteChooseMode(int mode);
    RemoteOutcome remoteSwitchRelay(int relay, bool on);
    RemoteOutcome remoteGoToNode(int node);

    // The sequences' own steps, each one line and nothing more, without the command pause and
    // without touching the session; whether reply bytes came (see DeviceLink::SendCommand).
    bool sendMode(int mode);
    bool sendSetting(Setting setting, QStringView text);
    bool sendNodeCount(QStringView text);
    // Bits above the eighth dropped.
    bool sendResponseMask(int mask);
    bool sendPanTo(int pan);
    bool sendTiltTo(int tilt);
    bool sendStoreNode(int node);
    bool sendGoToNode(int node);
    // The limit pull: the board stores `point` as node `node` as teachNode does, without the rule.
    void storeNodeAt(int node, QPoint point);

private:
    bool send(QByteArrayView command);
    // The one place a mode is chosen: the configuration takes it, as a choice.
    void takeChosenMode(int mode);
    bool allows(Action action) const;
    Outcome sendGoTo(int node);

    DeviceLink& m_link;
    OperatingState& m_state;
    HeadConfiguration& m_configuration;
    const OperatorLock& m_lock;
    RelaySwitch& m_relays;
    int m_runningSequences = 0;
    std::optional<Activity> m_sequenceActivity;
};
