#pragma once

#include <QByteArray>

// Which bridge holds a head's topics, settled among the bridges on one broker so that two
// of them given the same head never take turns publishing it. The holder keeps its client id,
// retained, on the head's "owner" topic and answers every question on "owner/query" by
// publishing it again; a bridge that was stopped clears it. A bridge that connects asks, and:
//   - no owner, or itself (its own previous run): it holds the head;
//   - another owner that answers in time: that bridge is alive, so this one gives way;
//   - another owner that stays silent: that bridge crashed (its last will already said
//     "offline"), so this one takes the head over.
// Two bridges that claim at the same moment both see the other's claim: the one with the
// smaller client id keeps the head, the other gives way.
//
// This object only decides; the MQTT client does the talking and the waiting. One run of the
// protocol per connection.
class HeadClaim {
public:
    enum class Step {
        None,        // nothing to do
        AwaitAnswer, // wait for the owner's answer; a time-out means it is gone
        Claim,       // publish our id as the owner, then take commands
        Reassert,    // a rival gave way to us: publish our id and our states again
        GiveWay,     // another bridge holds the head: leave the broker, say who
    };

    explicit HeadClaim(QByteArray ownId)
        : m_ownId(std::move(ownId)) {}

    // A new connection: the question is about to be asked.
    void restart();
    // The owner the broker held when we subscribed (empty: none).
    void onRetainedOwner(const QByteArray& id);
    // Our own question came back: every retained message was delivered before it.
    Step onQuestionReturned();
    // A live message on the owner topic: an owner's answer, a rival's claim or a release.
    Step onLiveOwner(const QByteArray& id);
    // The owner asked about did not answer within the wait.
    Step onAnswerTimedOut();

    bool holds() const { return m_phase == Phase::Holding; }
    // The bridge we gave way to, or the one we are waiting for.
    const QByteArray& otherOwner() const { return m_other; }

private:
    enum class Phase { Asking, AwaitingAnswer, Holding, GaveWay };

    Step claim();
    Step giveWayTo(const QByteArray& id);

    QByteArray m_ownId;
    Phase m_phase = Phase::Asking;
    QByteArray m_other;
    bool m_otherAnswered = false;
};
