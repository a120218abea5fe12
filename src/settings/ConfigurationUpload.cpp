#include "ConfigurationUpload.h"

#include "link/Command.h"
#include "link/DeviceLink.h"
#include "link/NodeIndex.h"

namespace {

// Sends the sequence's commands and counts the answered ones; tells when the board is lost.
class Sender {
public:
    explicit Sender(DeviceLink& link)
        : m_link(link)
        , m_wasConnected(!link.isDisconnected()) {
        m_link.setSilenceDisconnects(true);
    }
    ~Sender() { m_link.setSilenceDisconnects(false); }
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;

    // Sends `command`; returns false when the board is found lost (by this exchange or by
    // one the display's handling made before it).
    bool send(const QByteArray& command) {
        if (lost())
            return false;
        const quint64 unansweredBefore = m_link.unansweredExchanges();
        const bool replied = m_link.SendCommand(command);
        if (m_link.unansweredExchanges() != unansweredBefore || lost())
            return false;
        if (m_wasConnected && replied)
            ++m_answered;
        return true;
    }
    bool sendWithPause(const QByteArray& command) {
        if (!send(command))
            return false;
        m_link.commandPause(DeviceLink::PauseRule::SkipWhileDisconnected);
        return true;
    }
    bool lost() const { return m_wasConnected && m_link.isDisconnected(); }
    int answered() const { return m_answered; }

private:
    DeviceLink& m_link;
    bool m_wasConnected;
    int m_answered = 0;
};

} // namespace

ConfigurationUpload::Result ConfigurationUpload::run(DeviceLink& link, const BoardConfiguration& c,
                                                     Display& display) {
    Sender sender(link);
    const auto ended = [&sender] {
        return Result{sender.answered(), sender.lost()};
    };

    if (!sender.sendWithPause(Command::panSpeed(QString::number(c.panSpeed))) ||
        !sender.sendWithPause(Command::tiltSpeed(QString::number(c.tiltSpeed))) ||
        !sender.sendWithPause(Command::dwell(QString::number(c.dwell))))
        return ended();
    if (c.mode != BoardConfiguration::kNoMode) {
        display.showMode(c.mode);
        if (!sender.sendWithPause(Command::mode(c.mode)))
            return ended();
    }
    display.showSpeedsAndDwell(c.panSpeed, c.dwell);
    display.showNodeCount(c.nodeCount);
    if (BoardConfiguration::isSettableCount(c.nodeCount) &&
        !sender.sendWithPause(Command::nodeCount(QString::number(c.nodeCount))))
        return ended();
    display.showTiltSpeed(c.tiltSpeed);
    if (!display.showResponseMask(c.responseMask) &&
        !sender.send(Command::responseMask(c.responseMask & 0xff)))
        return ended();
    if (sender.lost())
        return ended();

    for (int node = 0; node < BoardConfiguration::kNodes; ++node) {
        const QPoint point = c.nodes[node];
        display.showNode(node, point);
        if (!sender.sendWithPause(Command::panTo(point.x())) ||
            !sender.sendWithPause(Command::tiltTo(point.y())) ||
            !sender.send(*Command::storeNode(node)))
            return ended();
        if (node == NodeIndex::kHome)
            display.showHeadPosition(point);
        link.commandPause(DeviceLink::PauseRule::SkipWhileDisconnected);
    }

    using Field = ServoLimitField;
    display.showLimit(Field::PanMax, c.limits.panMax);
    display.showLimit(Field::PanMin, c.limits.panMin);
    display.showLimit(Field::TiltMax, c.limits.tiltMax);
    display.showLimit(Field::TiltMin, c.limits.tiltMin);
    display.limitsComplete();
    if (!sender.send(*Command::goToNode(NodeIndex::kHome)))
        return ended();
    display.headSentHome();
    return ended();
}
