#pragma once

#include "AlarmArrivals.h"
#include "AlarmPoll.h"
#include "BoardFinder.h"
#include "HeadCommands.h"
#include "HeadConfiguration.h"
#include "OperatingState.h"
#include "OperatorLock.h"
#include "RelaySwitch.h"
#include "link/DeviceLink.h"

#include <QObject>

class AlarmHistory;
class Clock;
class SerialPort;

// What one session with the board is, assembled the same way for the window and for the
// headless bridge: the link over the port, the session state, the board's configuration, the
// one sender of commands and the relays' one sender, the operator's rule, the alarm poll and the
// board finder (off until a program turns it on). Neither program builds these parts itself, so
// both see the board through the same objects and rules.
//
// Nothing runs until a program starts the poll; the port is opened and closed by the program,
// which owns it, as are the clock and the alarm history. The parts are its children, so their
// timers are found under it (and under whatever owns it).
class BoardSession final : public QObject {
    Q_OBJECT

public:
    BoardSession(SerialPort& port, Clock& clock, QObject* parent = nullptr);

    // The port as every part of the session sees it (through the link): opening and closing it
    // here also forgets what was read ahead.
    SerialPort& port() { return m_link.port(); }
    DeviceLink& link() { return m_link; }
    OperatingState& state() { return m_state; }
    HeadConfiguration& configuration() { return m_configuration; }
    HeadCommands& commands() { return m_commands; }
    const OperatorLock& operatorLock() const { return m_lock; }
    RelaySwitch& relays() { return m_relays; }
    AlarmPoll& alarmPoll() { return m_poll; }
    // Give it the port's ready-read notices: reports are then told as they arrive
    // (AlarmPoll::alarmArrived), not only at the next poll.
    AlarmArrivals& alarmArrivals() { return m_arrivals; }
    BoardFinder& boardFinder() { return m_finder; }

    // From now on every alarm display of this session is kept in `history`: the arrival (or the
    // poll) of the first report, each input reported, the relays it applied, test alarms and the
    // first quiet poll. Recording stops when `history` is destroyed.
    void recordAlarmsIn(AlarmHistory& history);

private:
    DeviceLink m_link;
    HeadConfiguration m_configuration;
    OperatingState m_state;
    OperatorLock m_lock;
    RelaySwitch m_relays;
    AlarmPoll m_poll;
    AlarmArrivals m_arrivals;
    HeadCommands m_commands;
    BoardFinder m_finder;
};
