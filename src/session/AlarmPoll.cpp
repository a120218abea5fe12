#include "AlarmPoll.h"

#include "HeadConfiguration.h"
#include "OperatingState.h"
#include "RelaySwitch.h"
#include "link/AlarmReport.h"
#include "link/DeviceLink.h"

#include <QTimer>
#include <utility>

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
    connect(&m_link.reports(), &AlarmReportListener::reportHeard, this, &AlarmPoll::hearReport);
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
    // The read passes the report listener, which adds what it holds to the reports that other
    // readers took since the last poll: all of them are this poll's.
    m_link.port().readAll();
    AlarmReportListener& reports = m_link.reports();
    // An "A" still waiting for its digit since the last poll will not get one.
    if (m_reportPendingAtLastPoll && reports.isReportPending())
        reports.endPendingReport();
    const bool reportPending = reports.isReportPending();
    m_reportPendingAtLastPoll = reportPending;
    const QList<int> inputs = reports.takeHeard();
    // An "A" whose digit is still on the line is a report already; its input is told when the
    // digit comes.
    if (!inputs.isEmpty() || reportPending) {
        if (m_state.isAlarmClear())
            saveRelays();
        m_state.setAlarmClear(false);
        // A poll that heard only the "A" of a report cannot tell which inputs went quiet.
        if (!inputs.isEmpty())
            endInputsNotIn(inputs);
        for (const int input : inputs) {
            m_state.addReportedInput(input);
            emit alarmReported(input);
            if (input != AlarmReport::kUnusableInput)
                emit alarmRaised(input, false);
        }
        // The relays take what the first report of the poll prescribes, whatever follows it:
        // the states that the end of the display puts back are then the same as ever.
        if (!inputs.isEmpty() && inputs.first() != AlarmReport::kUnusableInput)
            applyResponses(inputs.first(), false);
        m_state.setReportShown(true);
        return;
    }
    const bool told = !m_toldInputs.isEmpty();
    endInputsNotIn({});
    if (!m_state.isAlarmClear()) {
        emit displayEnded();
        m_state.setAlarmClear(true);
        m_state.setTestAlarmInput(0);
        const std::array<bool, OperatingState::kRelays> saved = m_state.savedRelays();
        m_relays.switchRelay(1, saved[0]);
        m_relays.switchRelay(2, saved[1]);
    } else if (told) {
        emit displayEnded();
    }
    m_state.clearReportedInputs();
    emit alarmsLowered();
    m_state.setReportShown(false);
}

void AlarmPoll::hearReport(int input) {
    if (m_toldInputs.contains(input))
        return;
    m_toldInputs.append(input);
    emit alarmArrived(input);
}

void AlarmPoll::endInputsNotIn(const QList<int>& heard) {
    for (const int input : std::exchange(m_toldInputs, {})) {
        if (heard.contains(input))
            m_toldInputs.append(input);
        else
            emit inputEnded(input);
    }
}

void AlarmPoll::endTestAlarm() {
    m_testAlarmTimer->stop();
    m_state.setAlarmClear(false);
    m_pollTimer->start();
}

void AlarmPoll::applyResponses(int alarm, bool testAlarm) {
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
    emit alarmRaised(alarm, true);
    applyResponses(alarm, true);
}
