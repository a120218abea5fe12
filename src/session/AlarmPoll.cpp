#include "AlarmPoll.h"

#include "HeadConfiguration.h"
#include "OperatingState.h"
#include "RelaySwitch.h"
#include "link/AlarmReport.h"
#include "link/DeviceLink.h"

#include <QTimer>

AlarmPoll::AlarmPoll(DeviceLink& link, OperatingState& state,
                     const HeadConfiguration& configuration, RelaySwitch& relays, QObject* parent)
    : QObject(parent)
    , m_link(link)
    , m_state(state)
    , m_configuration(configuration)
    , m_relays(relays)
    , m_pollTimer(new QTimer(this))
    , m_testAlarmTimer(new QTimer(this)) {
    m_pollTimer->setObjectName(QStringLiteral("alarmPollTimer"));
    m_pollTimer->setInterval(kPollInterval);
    m_testAlarmTimer->setObjectName(QStringLiteral("testAlarmTimer"));
    m_testAlarmTimer->setInterval(kTestAlarmTime);
    connect(m_pollTimer, &QTimer::timeout, this, &AlarmPoll::poll);
    connect(m_testAlarmTimer, &QTimer::timeout, this, &AlarmPoll::endTestAlarm);
    connect(&m_relays, &RelaySwitch::relayIndicated, this, &AlarmPoll::relayIndicated);
    connect(&m_relays, &RelaySwitch::relayKnown, this, &AlarmPoll::relayKnown);
}

void AlarmPoll::startAll() {
    m_pollTimer->start();
    m_testAlarmTimer->start();
}

void AlarmPoll::resume() {
    m_pollTimer->start();
}

void AlarmPoll::pause() {
    m_pollTimer->stop();
}

bool AlarmPoll::isPolling() const {
    return m_pollTimer->isActive();
}

bool AlarmPoll::isTestAlarmTiming() const {
    return m_testAlarmTimer->isActive();
}

void AlarmPoll::saveRelays() {
    m_state.setSavedRelays(m_state.relays());
}

void AlarmPoll::poll() {
    if (m_portHeld)
        return;
    const QByteArray received = m_link.port().readAll();
    if (const AlarmReport::Reading reading = AlarmReport::read(received); reading.reported) {
        m_arrivalUnread = false;
        if (m_state.isAlarmClear())
            saveRelays();
        m_state.setAlarmClear(false);
        // An "A" whose number is unusable still counts as a report: input 0.
        const int input = reading.alarm.value_or(0);
        m_state.addReportedInput(input);
        emit alarmReported(input);
        if (reading.alarm)
            raise(*reading.alarm, false);
        m_state.setReportShown(true);
        return;
    }
    if (!m_state.isAlarmClear()) {
        emit displayEnded();
        m_state.setAlarmClear(true);
        m_state.setTestAlarmInput(0);
        const std::array<bool, OperatingState::kRelays> saved = m_state.savedRelays();
        m_relays.switchRelay(1, saved[0]);
        m_relays.switchRelay(2, saved[1]);
    } else if (m_arrivalUnread) {
        emit displayEnded();
    }
    m_arrivalUnread = false;
    m_state.clearReportedInputs();
    emit alarmsLowered();
    m_state.setReportShown(false);
}

void AlarmPoll::takeArrival(int input) {
    m_arrivalUnread = true;
    emit alarmArrived(input);
}

void AlarmPoll::endTestAlarm() {
    m_testAlarmTimer->stop();
    m_state.setAlarmClear(false);
    m_pollTimer->start();
}

void AlarmPoll::raise(int alarm, bool testAlarm) {
    emit alarmRaised(alarm, testAlarm);
    for (int relay = 1; relay <= OperatingState::kRelays; ++relay) {
        const bool on = m_configuration.responds(alarm, relay);
        m_relays.switchRelay(relay, on);
        if (!testAlarm) {
            emit relayIndicated(relay, on);
            emit relayKnown(relay, on);
        }
    }
    emit relaysApplied(m_state.relay(1), m_state.relay(2));
}

void AlarmPoll::raiseTestAlarm(int alarm) {
    saveRelays();
    m_pollTimer->stop();
    m_testAlarmTimer->start();
    m_state.setTestAlarmInput(alarm);
    emit testAlarmRaised(alarm);
    raise(alarm, true);
}
