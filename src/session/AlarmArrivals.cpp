/*
 * Reads ahead at once when a notice comes at a free moment, and otherwise retries by timer until
 * one comes.
 */
#include "AlarmArrivals.h"

#include "AlarmPoll.h"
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
        // Starting a running timer restarts it, so several refused notices share one pending
        // retry.
        m_retry.start();
        return;
    }
    m_received.readAhead();
}
