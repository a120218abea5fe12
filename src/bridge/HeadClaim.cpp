#include "HeadClaim.h"

void HeadClaim::restart() {
    m_phase = Phase::Asking;
    m_other.clear();
    m_otherAnswered = false;
}

void HeadClaim::onRetainedOwner(const QByteArray& id) {
    if (m_phase == Phase::Asking)
        m_other = id == m_ownId ? QByteArray() : id;
}

HeadClaim::Step HeadClaim::onQuestionReturned() {
    if (m_phase != Phase::Asking)
        return Step::None;
    if (m_other.isEmpty())
        return claim();
    if (m_otherAnswered)
        return giveWayTo(m_other);
    m_phase = Phase::AwaitingAnswer;
    return Step::AwaitAnswer;
}

HeadClaim::Step HeadClaim::onLiveOwner(const QByteArray& id) {
    if (id == m_ownId)
        return Step::None;
    switch (m_phase) {
    case Phase::Asking:
        // Before our question came back: an owner that spoke (answering us or anyone else, or
        // claiming) is alive; an empty one was released.
        m_other = id;
        m_otherAnswered = !id.isEmpty();
        return Step::None;
    case Phase::AwaitingAnswer:
        // Released (a clean stop) or answered.
        return id.isEmpty() ? claim() : giveWayTo(id);
    case Phase::Holding:
        if (id.isEmpty())
            return Step::Reassert; // a bridge that gave way cleared what was ours
        return id < m_ownId ? giveWayTo(id) : Step::Reassert;
    case Phase::GaveWay:
        break;
    }
    return Step::None;
}

HeadClaim::Step HeadClaim::onAnswerTimedOut() {
    return m_phase == Phase::AwaitingAnswer ? claim() : Step::None;
}

HeadClaim::Step HeadClaim::claim() {
    m_phase = Phase::Holding;
    m_other.clear();
    return Step::Claim;
}

HeadClaim::Step HeadClaim::giveWayTo(const QByteArray& id) {
    m_phase = Phase::GaveWay;
    m_other = id;
    return Step::GiveWay;
}
