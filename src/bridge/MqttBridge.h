#pragma once

#include "BridgeSettings.h"
#include "BridgeTopics.h"
#include "CommandQueue.h"
#include "MqttConnection.h"

#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QTimer>
#include <memory>
#include <optional>

class AbstractRemoteHead;

// Joins a head to the MQTT broker: publishes its states (retained, and again after every
// reconnection, since a restarted broker may have lost them; a state the head does not know as
// "None", a position as nulls), the discovery messages and its availability, which follows
// the board ("online" while it answers); carries out the commands from the broker on this (the
// link's) thread, one per turn of the event loop so the window stays responsive, and publishes each
// refusal with its reason.
class MqttBridge final : public QObject, private MqttConnection::Listener {
    Q_OBJECT

public:
    // Commands waiting at most; more are refused until the head has caught up.
    static constexpr std::size_t kQueueCapacity = 64;
    // Refusals of a full queue or of an overlong payload are each published, but told here at
    // most this often.
    static constexpr std::chrono::seconds kOverflowReport{1};

    // How long stop() waits for the broker to take "offline".
    static constexpr std::chrono::seconds kStopWait{2};

    // `clientId` names the bridge at the broker (see BridgeClientId); its connection is made
    // by `makeConnection`.
    MqttBridge(const BridgeSettings& settings, AbstractRemoteHead& head, const QString& clientId,
               const MqttConnectionMaker& makeConnection, QObject* parent = nullptr);
    ~MqttBridge() override;

    // See MqttConnection::start.
    QString start();
    // "offline" (retained) and a clean disconnect.
    void stop();

    // The names of the stored nodes changed: the presets offered to Home Assistant follow them
    // at once (and at every later connection).
    void setNodeNames(const QMap<int, QString>& names);

    MqttConnection::State state() const { return m_client->state(); }
    const MqttConnection& client() const { return *m_client; }

signals:
    // For the status bar or the service's log; `detail` never holds the password.
    void stateChanged(MqttConnection::State state, const QString& detail);
    // A command was refused, with its reason (also published on the refused topic).
    void commandRefused(const QString& reason);

private:
    void connectionStateChanged(MqttConnection::State state, const QString& detail) override;
    void commandsWaiting() override;
    void publishPresets();
    void takeNextCommand();
    // Refuses every command waiting in the queue for `reason`.
    void refuseWaiting(const QString& reason);
    void refuse(const QString& reason);
    // Remembers a retained state and publishes it when connected.
    void publishState(const QString& topic, const QByteArray& payload);
    // Rate-limited to the configured interval; an unknown position goes out at once.
    void onPosition(std::optional<QPoint> position);
    void publishPendingPosition();
    void reportOverflows();

    BridgeSettings m_settings;
    BridgeTopics m_topics;
    AbstractRemoteHead& m_head;
    CommandQueue m_queue{kQueueCapacity};
    std::unique_ptr<MqttConnection> m_client;
    QMap<QString, QByteArray> m_states;
    bool m_takingScheduled = false;
    std::optional<QByteArray> m_pendingPosition;
    QElapsedTimer m_sinceLastPosition;
    QTimer m_positionTimer;
    QTimer m_overflowReport;
    quint64 m_overflowsReported = 0;
    quint64 m_oversizedReported = 0;
};
