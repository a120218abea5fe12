/*
 * Assembles the parts of one session around a single link and connects the alarm poll's signals to
 * a history on request.
 */
#include "BoardSession.h"

#include "history/AlarmHistory.h"

// Members are built in the order the class declares them, whatever the order of this list. Parts
// take references to earlier ones, so a declaration must stay below those it uses.
BoardSession::BoardSession(SerialPort& port, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_link(port, clock, this)
    , m_configuration(this)
    , m_state(m_link, m_configuration, this)
    , m_lock(m_state, this)
    , m_relays(m_link, m_state, this)
    , m_poll(m_link, m_state, m_configuration, m_relays, this)
    , m_arrivals(m_link.receivedAhead(), m_poll, this)
    , m_commands(m_link, m_state, m_configuration, m_lock, m_relays, this)
    , m_finder(m_link, m_state, m_poll, this) {}

// Each call adds its own connections, so a history is to be passed once.
void BoardSession::recordAlarmsIn(AlarmHistory& history) {
    // The event starts when the report arrives; the poll's report of it adds nothing then.
    QObject::connect(&m_poll, &AlarmPoll::alarmArrived, &history, &AlarmHistory::alarmReported);
    QObject::connect(&m_poll, &AlarmPoll::alarmReported, &history, &AlarmHistory::alarmReported);
    QObject::connect(&m_poll, &AlarmPoll::relaysApplied, &history, &AlarmHistory::relaysApplied);
    QObject::connect(&m_poll, &AlarmPoll::testAlarmRaised, &history,
                     &AlarmHistory::testAlarmRaised);
    QObject::connect(&m_poll, &AlarmPoll::displayEnded, &history, &AlarmHistory::displayEnded);
}
