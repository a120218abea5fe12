#pragma once

#include "bridge/RemoteHead.h"

#include <QObject>
#include <memory>

class DesktopProgram;
class ElidingLabel;
class MainWindow;
class MqttBridge;
class NodeNames;
class QAction;
class QSettings;
class SerialPort;
class OperatingState;

// The window's side of the MQTT bridge: Comms > MQTT... edits the bridge's configuration file
// (the very format orvane-cli bridge reads, through the same reader and writer), kept as
// mqtt-bridge.conf in the user's data folder, mode 0600. Off by default; whether it is on is a
// preference. While it is on, a line under the window shows the connection's state. The head
// it offers the broker is the session's (its state, alarm poll and operator rule): the mode
// list, the relay toggles, the position marker and the status bar show what a command from the
// broker did, and nothing for a command the board did not answer. When another
// bridge holds the head, the line says which and this bridge stays stopped.
class WindowMqtt final : public QObject {
    Q_OBJECT

public:
    WindowMqtt(MainWindow& window, DesktopProgram& session, QSettings& preferences,
               QObject* parent = nullptr);
    ~WindowMqtt() override;

    // The bridge offers the names of the stored nodes as presets to go to, and follows them.
    void useNodeNames(const NodeNames& names);

    static QString configPath();
    MqttBridge* bridge() const { return m_bridge.get(); }
    QAction* menuAction() const { return m_action; }

private:
    void openSetup();
    void startBridge();
    void showState(const QString& text);

    MainWindow& m_window;
    OperatingState& m_sessionState;
    QSettings& m_preferences;
    SerialPort& m_port;
    RemoteHead m_head;
    std::unique_ptr<MqttBridge> m_bridge;
    QAction* m_action = nullptr;
    ElidingLabel* m_state = nullptr;
    const NodeNames* m_nodeNames = nullptr;
};
