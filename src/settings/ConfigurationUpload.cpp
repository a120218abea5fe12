#include "ConfigurationUpload.h"

#include "link/Command.h"
#include "link/DeviceLink.h"
#include "link/NodeIndex.h"

namespace {

constexpr int kHeadLines = 6;
constexpr int kFirstLimitLine = 37;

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

ConfigurationUpload::Result
ConfigurationUpload::run(DeviceLink& link, const SettingsFile::Reading& file, Display& display) {
    Sender sender(link);
    Result result;
    const BoardConfiguration& c = file.configuration;
    const auto stopped = [&](std::optional<FileFailure> failure) {
        result.commandsAnswered = sender.answered();
        result.boardLost = sender.lost();
        result.failure = result.boardLost ? std::nullopt : failure;
        return result;
    };
    const auto fileEndsBefore = [&file](int line) {
        return file.goodLines < line;
    };

    if (fileEndsBefore(kHeadLines))
        return stopped(file.failure);
    if (!sender.sendWithPause(Command::panSpeed(QString::number(c.panSpeed))) ||
        !sender.sendWithPause(Command::tiltSpeed(QString::number(c.tiltSpeed))) ||
        !sender.sendWithPause(Command::dwell(QString::number(c.dwell))))
        return stopped({});
    if (!BoardConfiguration::isMode(c.mode))
        return stopped(FileFailure::NoSuchMode);
    if (c.mode != BoardConfiguration::kNoMode) {
        display.showMode(c.mode);
        if (!sender.sendWithPause(Command::mode(c.mode)))
            return stopped({});
    }
    display.showSpeedsAndDwell(c.panSpeed, c.dwell);
    display.showNodeCount(c.nodeCount);
    if (BoardConfiguration::isSettableCount(c.nodeCount) &&
        !sender.sendWithPause(Command::nodeCount(QString::number(c.nodeCount))))
        return stopped({});
    display.showTiltSpeed(c.tiltSpeed);
    if (!display.showResponseMask(c.responseMask) &&
        !sender.send(Command::responseMask(c.responseMask & 0xff)))
        return stopped({});
    if (sender.lost())
        return stopped({});

    for (int node = 0; node < BoardConfiguration::kNodes; ++node) {
        if (fileEndsBefore(kHeadLines + 2 * node + 2))
            return stopped(file.failure);
        const QPoint point = c.nodes[node];
        display.showNode(node, point);
        if (!sender.sendWithPause(Command::panTo(point.x())) ||
            !sender.sendWithPause(Command::tiltTo(point.y())) ||
            !sender.send(*Command::storeNode(node)))
            return stopped({});
        if (node == NodeIndex::kHome)
            display.showHeadPosition(point);
        link.commandPause(DeviceLink::PauseRule::SkipWhileDisconnected);
    }

    using Field = MapHost::LimitField;
    const std::array<std::pair<Field, int>, 4> limits{{{Field::PanMax, c.limits.panMax},
                                                       {Field::PanMin, c.limits.panMin},
                                                       {Field::TiltMax, c.limits.tiltMax},
                                                       {Field::TiltMin, c.limits.tiltMin}}};
    for (int i = 0; i < 4; ++i) {
        if (fileEndsBefore(kFirstLimitLine + i))
            return stopped(file.failure);
        display.showLimit(limits[i].first, limits[i].second);
    }
    display.limitsComplete();
    if (!sender.send(*Command::goToNode(NodeIndex::kHome)))
        return stopped({});
    display.headSentHome();
    return stopped({});
}
