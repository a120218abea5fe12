#include "RemoteCommand.h"

#include "PrintableText.h"

#include <algorithm>
#include <optional>

namespace {

using Parsed = std::variant<std::monostate, RemoteCommand, RemoteCommand::Refusal>;

RemoteCommand::Refusal refuse(const QString& reason) {
    return {reason};
}

constexpr qsizetype kLongestNumber = 6;

// A whole decimal number of at most six digits, with no sign, spaces, line break or fraction;
// nothing otherwise.
std::optional<int> wholeNumber(const QByteArray& payload) {
    const bool digitsOnly =
        std::all_of(payload.begin(), payload.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (payload.isEmpty() || payload.size() > kLongestNumber || !digitsOnly)
        return std::nullopt;
    return payload.toInt();
}

// A stored node as a number entity sends it: a whole number, or one written with a fraction of
// zeros ("2.0"); a fraction that is not zero ("0.4", "2.5") names no node and is never rounded.
std::optional<int> nodeNumber(const QByteArray& payload) {
    const qsizetype point = payload.indexOf('.');
    if (point < 0)
        return wholeNumber(payload);
    const QByteArray fraction = payload.sliced(point + 1);
    const bool zeroFraction = !fraction.isEmpty() && std::all_of(fraction.begin(), fraction.end(),
                                                                 [](char c) { return c == '0'; });
    if (!zeroFraction || payload.size() > 2 * kLongestNumber)
        return std::nullopt;
    return wholeNumber(payload.first(point));
}

// The relay named by a topic "relay/<relay>/set" (whatever <relay> holds but "/"); nothing
// for any other topic.
std::optional<QString> relayOfSetTopic(const QString& localTopic) {
    static const QString prefix = QStringLiteral("relay/");
    static const QString suffix = QStringLiteral("/set");
    if (localTopic.size() < prefix.size() + suffix.size() || !localTopic.startsWith(prefix) ||
        !localTopic.endsWith(suffix))
        return std::nullopt;
    QString relay =
        localTopic.sliced(prefix.size(), localTopic.size() - prefix.size() - suffix.size());
    if (relay.contains(u'/'))
        return std::nullopt;
    return relay;
}

// Shown in a refusal: the payload as sent, escaped and cut short so a flood cannot make
// refusals large.
QString quoted(const QByteArray& payload) {
    return quotedForDisplay(payload);
}

} // namespace

QString RemoteCommand::modeName(int mode) {
    switch (mode) {
    case 0:
        return QStringLiteral("Direct Control");
    case 1:
        return QStringLiteral("Stepping Action");
    case 2:
        return QStringLiteral("Sweeping Motion");
    }
    return {};
}

Parsed RemoteCommand::parse(const QString& localTopic, const QByteArray& payload) {
    if (localTopic == u"goto") {
        const auto node = nodeNumber(payload);
        if (!node || *node > kLastNode)
            return refuse(QStringLiteral("goto %1: a stored node is a whole number from 0 to %2")
                              .arg(quoted(payload))
                              .arg(kLastNode));
        return RemoteCommand{Kind::GoToNode, *node};
    }
    if (localTopic == u"mode/set") {
        for (int mode = 0; mode <= kLastMode; ++mode)
            if (payload == modeName(mode).toUtf8())
                return RemoteCommand{Kind::SetMode, mode};
        const auto mode = wholeNumber(payload);
        if (!mode || *mode > kLastMode)
            return refuse(QStringLiteral("mode %1: the modes are 0 (Direct Control), 1 (Stepping "
                                         "Action) and 2 (Sweeping Motion)")
                              .arg(quoted(payload)));
        return RemoteCommand{Kind::SetMode, *mode};
    }
    if (const std::optional<QString> relayName = relayOfSetTopic(localTopic)) {
        const QString& relay = *relayName;
        if (relay != u"1" && relay != u"2")
            return refuse(QStringLiteral("relay %1: the relays are 1 and 2")
                              .arg(escapedForDisplay(relay.toUtf8())));
        if (payload != "ON" && payload != "OFF")
            return refuse(QStringLiteral("relay %1 %2: a relay is set ON or OFF")
                              .arg(relay, quoted(payload)));
        return RemoteCommand{Kind::SetRelay, relay.toInt(), payload == "ON"};
    }
    return std::monostate{};
}

QString RemoteCommand::describe() const {
    switch (kind) {
    case Kind::GoToNode:
        return QStringLiteral("goto %1").arg(target);
    case Kind::SetRelay:
        return QStringLiteral("relay %1 %2").arg(target).arg(on ? u"ON" : u"OFF");
    case Kind::SetMode:
        return QStringLiteral("mode %1").arg(target);
    }
    return {};
}
