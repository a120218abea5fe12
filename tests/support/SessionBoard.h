#pragma once

#include "FakeSerialPort.h"
#include "link/DeviceLink.h"
#include "platform/VirtualClock.h"
#include "session/AlarmPoll.h"
#include "session/BoardSession.h"
#include "session/HeadCommands.h"
#include "session/HeadConfiguration.h"
#include "session/OperatingState.h"
#include "session/OperatorLock.h"
#include "session/RelaySwitch.h"
#include "sim/BoardModel.h"

// The board session with the simulated board on its device, in virtual time, assembled as the
// programs assemble it; for the suites of the session's parts.
struct SessionBoard {
    BoardModel board;
    VirtualClock clock;
    FakeSerialPort port{board, clock};
    BoardSession session{port, clock};
    DeviceLink& link = session.link();
    OperatingState& state = session.state();
    HeadConfiguration& configuration = session.configuration();
    AlarmPoll& poll = session.alarmPoll();
    RelaySwitch& relays = session.relays();
    const OperatorLock& lock = session.operatorLock();

    SessionBoard() {
        port.setDevice(QStringLiteral("/dev/ttyS0"));
        port.open();
    }
    // `mode` chosen as the mode list or a settings file chooses it (nothing for kNoMode).
    void choose(int mode) {
        if (mode == OperatingState::kNoMode)
            return;
        const HeadCommands::Sequence file(session.commands(),
                                          HeadCommands::Activity::SendingSettingsFile);
        session.commands().chooseMode(mode);
    }
    // Delivers `text` as if the board had sent it, then runs one poll; returns what was sent.
    QList<QByteArray> pollWith(const QByteArray& text) {
        port.readAll();
        board.clearReceivedLines();
        port.injectReceived(text);
        poll.poll();
        return board.receivedLines();
    }
};
