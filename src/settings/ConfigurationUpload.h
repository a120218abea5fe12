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
// whose own handling sends commands of its own between the sequence's.
//
// It takes only a whole configuration that passed the settings file's checks (SettingsFile::read),
// so a bad file never leaves the board or the window half changed. A board that leaves a
// command unanswered for the whole reply wait is taken for lost: the disconnected state is
// shown at once and nothing more is sent. Started in the disconnected
// state, it writes every command without waiting and without pauses.
class ConfigurationUpload {
public:
    class Display {
    public:
        virtual ~Display() = default;
        virtual void showMode(int mode) = 0;
        virtual void showSpeedsAndDwell(int panSpeed, int dwell) = 0;
        virtual void showNodeCount(int count) = 0;
        virtual void showTiltSpeed(int tiltSpeed) = 0;
        // Returns whether the mask reached the board through the display's own handling.
        virtual bool showResponseMask(int mask) = 0;
        // Before the node's position is sent.
        virtual void showNode(int node, QPoint point) = 0;
        // After the home node is stored: the head stands there.
        virtual void showHeadPosition(QPoint point) = 0;
        virtual void showLimit(ServoLimitField field, int value) = 0;
        // All four limits shown.
        virtual void limitsComplete() = 0;
        // After the last command, G0.
        virtual void headSentHome() = 0;
    };

    struct Result {
        int commandsAnswered = 0;
        // The board stopped answering; the sequence ended there.
        bool boardLost = false;
    };

    // The commands go out through `commands`; `link` tells whether the board still answers.
    static Result run(DeviceLink& link, HeadCommands& commands,
                      const BoardConfiguration& configuration, Display& display);
};
