#include "AlarmArrivals.h"

#include "AlarmPoll.h"
#include "link/AlarmReport.h"
#include "link/ReceivedAhead.h"
#include "platform/EventPump.h"

AlarmArrivals::AlarmArrivals(ReceivedAhead& received, const AlarmPoll& poll, QObject* parent)
    : QObject(parent)
    , m_received(received)
    , m_poll(poll) {
    m_retry.setObjectName(QStringLiteral("alarmArrivalRetryTimer"));
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetry);
    connect(&m_retry, &QTimer::timeout, this, &AlarmArrivals::bytesArrived);
}

bool AlarmArrivals::mayReadNow() const {
    return !EventPump::isInsideWait() && !m_poll.isPortHeld();
}

void AlarmArrivals::bytesArrived() {
    if (!mayReadNow()) {
        m_retry.start();
        return;
    }
    // Nothing held: a reader took what was announced, so the next report is news again.
    if (m_received.held().isEmpty())
        m_announced = false;
    if (m_received.readAhead() == 0 || m_announced)
        return;
    const QByteArray& held = m_received.held();
    const AlarmReport::Reading reading = AlarmReport::read(held);
    if (!reading.reported)
        return;
    // The number after the "A" is still on the line: it decides which input this is.
    if (!reading.alarm && held.indexOf('A') == held.size() - 1)
        return;
    m_announced = true;
    emit alarmArrived(reading.alarm.value_or(0));
}
