#include "ConfigurationUpload.h"

#include "link/DeviceLink.h"
#include "link/NodeIndex.h"
#include "session/HeadCommands.h"

#include <functional>

namespace {

// Sends the sequence's commands and counts the answered ones; tells when the board is lost.
// An exchange may end on bytes that were already waiting (the second part of the reply to an
// "A" or "B"), so its own reply comes after it: bytes waiting when the next command goes out (or
// when the sequence ends) are that reply, and count it as answered.
class Sender {
public:
    Sender(DeviceLink& link, ConfigurationUpload::Progress& progress)
        : m_link(link)
        , m_progress(progress)
        , m_wasConnected(!link.isDisconnected()) {
        m_link.setSilenceDisconnects(true);
    }
    ~Sender() { m_link.setSilenceDisconnects(false); }
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;

    // Makes the exchange `send` (which returns whether reply bytes came); returns false when the
    // board is found lost (by this exchange or by one the display's handling made before it).
    bool send(const std::function<bool()>& send) {
        if (lost() || stopped())
            return false;
        countLateReply();
        const quint64 unansweredBefore = m_link.unansweredExchanges();
        const bool replied = send();
        if (m_link.unansweredExchanges() != unansweredBefore || lost())
            return false;
        if (m_wasConnected) {
            if (replied)
                ++m_answered;
            else
                m_replyOutstanding = true;
        }
        return true;
    }
    bool sendWithPause(const std::function<bool()>& command) {
        if (!send(command))
            return false;
        m_link.commandPause(DeviceLink::PauseRule::SkipWhileDisconnected);
        return true;
    }
    bool lost() const { return m_wasConnected && m_link.isDisconnected(); }
    // Asks the progress once; stays stopped from then on.
    bool stopped() {
        m_stopped = m_stopped || m_progress.stopRequested();
        return m_stopped;
    }
    bool wasStopped() const { return m_stopped; }
    int answered() {
        if (m_replyOutstanding && m_link.port().bytesWaiting() > 0) {
            ++m_answered;
            m_replyOutstanding = false;
        }
        return m_answered;
    }
    // The last exchange ended before its reply came, and nothing has come since.
    bool lastReplyPending() const { return m_replyOutstanding; }
    void reached(int values) { m_progress.reached(values); }

private:
    void countLateReply() {
        if (m_replyOutstanding && m_link.port().bytesWaiting() > 0)
            ++m_answered;
        m_replyOutstanding = false;
    }

    DeviceLink& m_link;
    ConfigurationUpload::Progress& m_progress;
    bool m_stopped = false;
    bool m_wasConnected;
    int m_answered = 0;
    // The last exchange ended before its own reply came.
    bool m_replyOutstanding = false;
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
                                                     const BoardConfiguration& configuration,
                                                     Progress& progress) {
    Display nothingShown;
    return run(link, commands, configuration, nothingShown, progress);
}

ConfigurationUpload::Result ConfigurationUpload::run(DeviceLink& link, HeadCommands& commands,
                                                     const BoardConfiguration& c, Display& display,
                                                     Progress& progress) {
    using Setting = HeadConfiguration::Setting;
    Sender sender(link, progress);
    // What the display's inputs send while they show the file belongs to the upload.
    const HeadCommands::Sequence upload(commands, HeadCommands::Activity::SendingSettingsFile);
    const auto setting = [&commands](Setting which, int value) {
        return [&commands, which, value] {
            return commands.sendSetting(which, QString::number(value));
        };
    };
    const auto ended = [&sender] {
        const int answered = sender.answered();
        return Result{answered, sender.lost(), !sender.lost() && sender.wasStopped(),
                      sender.lastReplyPending()};
    };
    // The values of the settings file, in its order: mode, speeds, dwell, count, mask, the
    // nodes, the limits.
    constexpr int kHeadValues = 6;
    constexpr int kLimitValues = 4;

    if (!sender.sendWithPause(setting(Setting::PanSpeed, c.panSpeed)) ||
        !sender.sendWithPause(setting(Setting::TiltSpeed, c.tiltSpeed)) ||
        !sender.sendWithPause(setting(Setting::Dwell, c.dwell)))
        return ended();
    if (c.mode != BoardConfiguration::kNoMode) {
        display.showMode(c.mode);
        if (!sender.sendWithPause([&] { return commands.sendMode(c.mode); }))
            return ended();
    }
    if (sender.stopped())
        return ended();
    if (!display.showSpeedsAndDwell(c.panSpeed, c.dwell)) {
        sendBounded(link, commands, Setting::PanSpeed, c.panSpeed);
        sendBounded(link, commands, Setting::Dwell, c.dwell);
    }
    display.showNodeCount(c.nodeCount);
    if (BoardConfiguration::isSettableCount(c.nodeCount) &&
        !sender.sendWithPause([&] { return commands.sendNodeCount(QString::number(c.nodeCount)); }))
        return ended();
    if (sender.stopped())
        return ended();
    if (!display.showTiltSpeed(c.tiltSpeed))
        sendBounded(link, commands, Setting::TiltSpeed, c.tiltSpeed);
    if (sender.stopped())
        return ended();
    if (!display.showResponseMask(c.responseMask) &&
        !sender.send([&] { return commands.sendResponseMask(c.responseMask); }))
        return ended();
    if (sender.lost())
        return ended();
    sender.reached(kHeadValues);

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
        sender.reached(kHeadValues + 2 * (node + 1));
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
    sender.reached(kValues);
    static_assert(kHeadValues + 2 * BoardConfiguration::kNodes + kLimitValues == kValues);
    return ended();
}
