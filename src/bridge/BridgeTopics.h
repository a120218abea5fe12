#pragma once

#include <QString>
#include <QStringList>

// Where the bridge publishes and listens, all under <prefix>/<head>/:
//   availability       "online" while the board answers, else "offline" (retained; "offline" is
//                      also the last will)
//   alarm/N            "ON" / "OFF" for PIR input N = 1..4 (retained)
//   relay/R            "ON" / "OFF" for relay R = 1, 2, "None" while not known (retained);
//                      relay/R/set takes "ON" or "OFF"
//   mode               "Direct Control", "Stepping Action" or "Sweeping Motion", "None" while
//                      not known (retained); mode/set takes one of the names or its number 0..2
//   goto               a stored node 0..12 to move the head to (a command, nothing retained)
//   position           {"pan":P,"tilt":T} in board values 0..255, {"pan":null,"tilt":null}
//                      while not known (retained, rate-limited)
//   refused            why a command was not carried out (not retained)
//   owner              the client id of the bridge that holds this head (retained; empty when
//                      it was stopped); owner/query asks the holder to publish it again
class BridgeTopics {
public:
    BridgeTopics(const QString& prefix, const QString& head)
        : m_base(prefix + QLatin1Char('/') + head + QLatin1Char('/')) {}

    // "<prefix>/<head>", the head's own level.
    QString head() const { return m_base.chopped(1); }
    QString availability() const { return m_base + QStringLiteral("availability"); }
    QString alarm(int input) const { return m_base + QStringLiteral("alarm/%1").arg(input); }
    QString relay(int relay) const { return m_base + QStringLiteral("relay/%1").arg(relay); }
    QString relaySet(int relay) const { return this->relay(relay) + QStringLiteral("/set"); }
    QString mode() const { return m_base + QStringLiteral("mode"); }
    QString modeSet() const { return mode() + QStringLiteral("/set"); }
    QString goTo() const { return m_base + QStringLiteral("goto"); }
    QString position() const { return m_base + QStringLiteral("position"); }
    QString refused() const { return m_base + QStringLiteral("refused"); }
    QString owner() const { return m_base + QStringLiteral("owner"); }
    QString ownerQuery() const { return owner() + QStringLiteral("/query"); }
    // The subscriptions that cover every command topic and nothing the bridge publishes.
    QStringList commandFilters() const {
        return {goTo(), modeSet(), m_base + QStringLiteral("relay/+/set")};
    }
    // The part of `topic` after <prefix>/<head>/, or a null string for a topic elsewhere.
    QString local(const QString& topic) const {
        return topic.startsWith(m_base) ? topic.mid(m_base.size()) : QString();
    }

private:
    QString m_base;
};
