#include "ConfigurationUpload.h"

#include "link/DeviceLink.h"
#include "link/NodeIndex.h"
#include "session/HeadCommands.h"

#include <functional>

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

    // Makes the exchange `send` (which returns whether reply bytes came); returns false when the
    // board is found lost (by this exchange or by one the display's handling made before it).
    bool send(const std::function<bool()>& send) {
        if (lost())
            return false;
        const quint64 unansweredBefore = m_link.unansweredExchanges();
        const bool replied = send();
        if (m_link.unansweredExchanges() != unansweredBefore || lost())
            return false;
        if (m_wasConnected && replied)
            ++m_answered;
        return true;
    }
    bool sendWithPause(const std::function<bool()>& command) {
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

// A speed or dwell beyond its input's bounds sent again as the input would hold it.
void sendBounded(DeviceLink& link, HeadCommands& commands, HeadConfiguration::Setting setting,
                 int value) {
    const int bounded = HeadConfiguration::bounded(setting, value);
    if (bounded == value)
        return;
    commands.sendSetting(setting, QString::number(bounded));
    link.commandPause(DeviceLink::PauseRule::SkipWhileDisconnected);
}

} // namespace

ConfigurationUpload::Result ConfigurationUpload::run(DeviceLink& link, HeadCommands& commands,
                                                     const BoardConfiguration& configuration) {
    Display nothingShown;
    return run(link, commands, configuration, nothingShown);
}

ConfigurationUpload::Result ConfigurationUpload::run(DeviceLink& link, HeadCommands& commands,
                                                     const BoardConfiguration& c,
                                                     Display& display) {
    using Setting = HeadConfiguration::Setting;
    Sender sender(link);
    // What the display's inputs send while they show the file belongs to the upload.
    const HeadCommands::Sequence upload(commands);
    const auto setting = [&commands](Setting which, int value) {
        return [&commands, which, value] {
            return commands.sendSetting(which, QString::number(value));
        };
    };
    const auto ended = [&sender] {
        return Result{sender.answered(), sender.lost()};
    };

    if (!sender.sendWithPause(setting(Setting::PanSpeed, c.panSpeed)) ||
        !sender.sendWithPause(setting(Setting::TiltSpeed, c.tiltSpeed)) ||
        !sender.sendWithPause(setting(Setting::Dwell, c.dwell)))
        return ended();
    if (c.mode != BoardConfiguration::kNoMode) {
        display.showMode(c.mode);
        if (!sender.sendWithPause([&] { return commands.sendMode(c.mode); }))
            return ended();
    }
    if (!display.showSpeedsAndDwell(c.panSpeed, c.dwell)) {
        sendBounded(link, commands, Setting::PanSpeed, c.panSpeed);
        sendBounded(link, commands, Setting::Dwell, c.dwell);
    }
    display.showNodeCount(c.nodeCount);
    if (BoardConfiguration::isSettableCount(c.nodeCount) &&
        !sender.sendWithPause([&] { return commands.sendNodeCount(QString::number(c.nodeCount)); }))
        return ended();
    if (!display.showTiltSpeed(c.tiltSpeed))
        sendBounded(link, commands, Setting::TiltSpeed, c.tiltSpeed);
    if (!display.showResponseMask(c.responseMask) &&
        !sender.send([&] { return commands.sendResponseMask(c.responseMask); }))
        return ended();
    if (sender.lost())
        return ended();

    for (int node = 0; node < BoardConfiguration::kNodes; ++node) {
        const QPoint point = c.nodes[node];
        display.showNode(node, point);
        if (!sender.sendWithPause([&] { return commands.sendPanTo(point.x()); }) ||
            !sender.sendWithPause([&] { return commands.sendTiltTo(point.y()); }) ||
            !sender.send([&] { return commands.sendStoreNode(node); }))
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
    if (!sender.send([&] { return commands.sendGoToNode(NodeIndex::kHome); }))
        return ended();
    display.headSentHome();
    return ended();
}
