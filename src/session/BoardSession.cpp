#include "BoardSession.h"

#include "history/AlarmHistory.h"

BoardSession::BoardSession(SerialPort& port, Clock& clock)
    : m_port(port)
    , m_link(port, clock)
    , m_state(m_link)
    , m_lock(m_state)
    , m_poll(m_link, m_state)
    , m_finder(m_link, m_state, m_poll) {}

void BoardSession::recordAlarmsIn(AlarmHistory& history) {
    QObject::connect(&m_poll, &AlarmPoll::alarmReported, &history, &AlarmHistory::alarmReported);
    QObject::connect(&m_poll, &AlarmPoll::relaysApplied, &history, &AlarmHistory::relaysApplied);
    QObject::connect(&m_poll, &AlarmPoll::testAlarmRaised, &history,
                     &AlarmHistory::testAlarmRaised);
    QObject::connect(&m_poll, &AlarmPoll::displayEnded, &history, &AlarmHistory::displayEnded);
}
