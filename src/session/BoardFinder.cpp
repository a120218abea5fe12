#include "BoardFinder.h"

#include "AlarmPoll.h"
#include "OperatingState.h"
#include "link/Command.h"
#include "link/DeviceLink.h"
#include "link/StateQuery.h"

#include <QTimer>

BoardFinder::BoardFinder(DeviceLink& link, OperatingState& state, AlarmPoll& alarmPoll,
                         QObject* parent)
    : QObject(parent)
    , m_link(link)
    , m_state(state)
    , m_alarmPoll(alarmPoll)
    , m_probeTimer(new QTimer(this))
    , m_collectTimer(new QTimer(this)) {
    m_probeTimer->setObjectName(QStringLiteral("boardProbeTimer"));
    m_probeTimer->setInterval(kProbeInterval);
    m_collectTimer->setObjectName(QStringLiteral("probeReplyTimer"));
    m_collectTimer->setInterval(kCollectInterval);
    connect(m_probeTimer, &QTimer::timeout, this, &BoardFinder::probe);
    connect(m_collectTimer, &QTimer::timeout, this, &BoardFinder::collect);
    // The operator's Setup takes over the port: a probe in flight is dropped at once.
    connect(&m_state, &OperatingState::setupOpenChanged, this, [this](bool open) {
        if (open && m_looking)
            stopLooking();
    });
    // A download that got the record (Setup, Done) ends the search as well.
    connect(&m_link, &DeviceLink::disconnectedChanged, this, [this](bool disconnected) {
        if (!disconnected && m_looking && m_link.port().isOpen())
            stopLooking();
    });
}

void BoardFinder::setEnabled(bool enabled) {
    m_enabled = enabled;
    if (enabled) {
        m_probeTimer->start();
        return;
    }
    m_probeTimer->stop();
    stopLooking();
}

bool BoardFinder::needed() const {
    return m_enabled && !m_state.isSetupOpen() &&
           (!m_link.port().isOpen() || m_link.isDisconnected());
}

void BoardFinder::setLooking(bool looking) {
    if (looking == m_looking)
        return;
    m_looking = looking;
    emit lookingChanged(looking);
}

void BoardFinder::stopLooking() {
    endProbe();
    setLooking(false);
}

void BoardFinder::endProbe() {
    m_collectTimer->stop();
    m_probeSentAt.reset();
    m_reply.clear();
    m_link.reports().endRecord();
    m_alarmPoll.setPortHeld(false);
}

void BoardFinder::probe() {
    if (isProbing())
        return;
    if (!needed()) {
        setLooking(false);
        return;
    }
    setLooking(true);
    SerialPort& port = m_link.port();
    // A failed port means no board: commands are no longer waited for until it answers again.
    if (!port.isOpen())
        m_link.setDisconnected(true);
    if (!port.isOpen() && port.open() != PortOpenResult::Opened)
        return;
    // Whatever came before the probe is no reply to it.
    port.readAll();
    m_link.SendCommand(Command::query());
    m_probeSentAt = m_link.clock().now();
    m_alarmPoll.setPortHeld(true);
    m_collectTimer->start();
}

void BoardFinder::collect() {
    if (!m_probeSentAt)
        return;
    m_reply += m_link.port().readAll();
    const bool waitOver = m_link.clock().now() - *m_probeSentAt >= kProbeReplyWait;
    if (m_reply.size() < StateRecord::kBytes && !waitOver)
        return;
    const StateQuery::Outcome outcome = StateQuery::check(m_link, m_reply);
    endProbe();
    if (!outcome.record)
        return;
    setLooking(false);
    // Whatever happened to the head while the board was away, nothing sent it anywhere.
    m_state.forgetHeadPosition();
    m_link.setDisconnected(false);
    emit boardFound(*outcome.record);
}
