#pragma once

#include "session/BoardConfiguration.h"
#include "session/ServoLimits.h"

#include <QPoint>

class DeviceLink;
class HeadCommands;

// The one command sequence that puts a configuration read from a settings file on the board,
// used by File > Open and by the command-line upload:
//   S pan speed, U tilt speed, W dwell (each with the command pause), M mode unless none is
//   chosen, N count when the Nodes panel could set it, R mask unless the response boxes sent
//   it, then for each node 0..14 A, B and its store command, and at last G0.
// The display shows each value as the sequence reaches it; in the window that is the control,
// whose own handling sends commands of its own between the sequence's. Without a window nothing
// is shown, and the sequence sends what the window's inputs would add on the board's side: a
// speed or dwell outside the inputs' bounds is sent again as the input holds it.
//
// It takes only a whole configuration that passed the settings file's checks (SettingsFile::read),
// so a bad file never leaves the board or the window half changed. A board that leaves a
// command unanswered for the whole reply wait is taken for lost: the disconnected state is
// shown at once and nothing more is sent. Started in the disconnected
// state, it writes every command without waiting and without pauses.
class ConfigurationUpload {
public:
    // What shows the values; this base shows nothing.
    class Display {
    public:
        virtual ~Display() = default;
        virtual void showMode(int /*mode*/) {}
        // Returns whether the display's own inputs took the values, held them to their bounds
        // and sent what they hold; when not, the sequence sends a value beyond the bounds again,
        // held to them.
        virtual bool showSpeedsAndDwell(int /*panSpeed*/, int /*dwell*/) { return false; }
        virtual void showNodeCount(int /*count*/) {}
        // As showSpeedsAndDwell, for the tilt speed.
        virtual bool showTiltSpeed(int /*tiltSpeed*/) { return false; }
        // Returns whether the mask reached the board through the display's own handling.
        virtual bool showResponseMask(int /*mask*/) { return false; }
        // Before the node's position is sent.
        virtual void showNode(int /*node*/, QPoint /*point*/) {}
        // After the home node is stored: the head stands there.
        virtual void showHeadPosition(QPoint /*point*/) {}
        virtual void showLimit(ServoLimitField /*field*/, int /*value*/) {}
        // All four limits shown.
        virtual void limitsComplete() {}
        // After the last command, G0.
        virtual void headSentHome() {}
    };

    // How far the sequence is, in values of the settings file taken (kValues in all), and
    // whether it is to stop; this base follows nothing and never stops.
    static constexpr int kValues = 40;
    class Progress {
    public:
        virtual ~Progress() = default;
        virtual void reached(int /*values*/) {}
        // Asked before each command: true ends the sequence before it, after the command in
        // flight has had its answer.
        virtual bool stopRequested() { return false; }
    };

    struct Result {
        int commandsAnswered = 0;
        // The board stopped answering; the sequence ended there.
        bool boardLost = false;
        // Progress asked to stop; the sequence ended there.
        bool stopped = false;
        // The last command's exchange ended on bytes that were already waiting and its own
        // reply had not come when the sequence ended (it is not in commandsAnswered); a caller
        // that may wait can still count it (DeviceLink::byteWaitingAfterExchange).
        bool lastReplyPending = false;
    };

    // The commands go out through `commands`; `link` tells whether the board still answers.
    static Result run(DeviceLink& link, HeadCommands& commands,
                      const BoardConfiguration& configuration, Display& display,
                      Progress& progress);
    // The same without a window.
    static Result run(DeviceLink& link, HeadCommands& commands,
                      const BoardConfiguration& configuration, Progress& progress);
};
