#pragma once

#include <QByteArray>
#include <QString>
#include <variant>

// A command that came from the broker, checked: the topic names what to do, the payload the
// value. A value outside its range is refused, never clipped.
struct RemoteCommand {
    enum class Kind { GoToNode, SetRelay, SetMode };
    static constexpr int kLastNode = 12; // home 0, step nodes 1..8, alarm nodes 9..12
    static constexpr int kLastMode = 2;
    // No command's payload is longer ("Sweeping Motion", "Stepping Action"): anything longer
    // is refused before it is looked at.
    static constexpr qsizetype kLongestPayload = 15;

    Kind kind;
    int target = 0;  // the node, the relay (1, 2) or the mode
    bool on = false; // for SetRelay

    // Why a message is not a command the bridge carries out, as published on "refused".
    struct Refusal {
        QString reason;
    };

    // `localTopic` is the part after <prefix>/<head>/. Topics the bridge publishes itself
    // (states, availability) are no commands: nothing is returned for them, not a refusal.
    static std::variant<std::monostate, RemoteCommand, Refusal> parse(const QString& localTopic,
                                                                      const QByteArray& payload);

    // How the command reads in a log line or a refusal ("goto 3", "relay 1 ON", "mode 1").
    QString describe() const;

    static QString modeName(int mode);
    bool operator==(const RemoteCommand&) const = default;
};
