/*
 * Adds the MQTT entry to the window's menu and runs the bridge according to a stored preference
 * and a configuration file. openSetup() saves first the file, then the preference, and calls
 * startBridge(), which reads both back; the constructor calls it too when the preference is on.
 * Whatever stops the start ends up as text in the status bar. The window, session and preferences
 * are held by reference and have to outlive this object.
 */
#include "WindowMqtt.h"

#include "BridgeSetupDialog.h"
#include "ElidingLabel.h"
#include "bridge/BridgeClientId.h"
#include "bridge/BridgeConfigFile.h"
#include "bridge/MqttBridge.h"
#include "mainwindow/DesktopProgram.h"
#include "mainwindow/MainWindow.h"
#include "platform/ProgramModule.h"
#include "session/NodeNames.h"
#include "session/OperatingState.h"

#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>

namespace {

const QString kEnabledKey = QStringLiteral("mqtt/enabled");

// The detail text tells Connected from Connecting, so both share one form. For Stopped the detail
// is dropped.
QString stateText(MqttConnection::State state, const QString& detail) {
    switch (state) {
    case MqttConnection::State::Connected:
    case MqttConnection::State::Connecting:
        return QStringLiteral("MQTT: %1").arg(detail);
    case MqttConnection::State::Refused:
        return QStringLiteral("MQTT refused: %1").arg(detail);
    case MqttConnection::State::HeldByOther:
        return QStringLiteral("MQTT stopped: %1").arg(detail);
    case MqttConnection::State::Stopped:
        break;
    }
    return QStringLiteral("MQTT: off");
}

} // namespace

WindowMqtt::WindowMqtt(MainWindow& window, DesktopProgram& session, QSettings& preferences,
                       QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_sessionState(session.state())
    , m_preferences(preferences)
    , m_port(session.link().port())
    , m_head(session.link(), session.state(), session.alarmPoll(), session.commands()) {
    m_head.setNodeReached([&window](int node) { window.showHeadAtNode(node); });
    // The menu bar must already hold mnuComms when this object is built, since the entry is added
    // to it straight away.
    QMenu* comms = window.menuBar()->findChild<QMenu*>(QStringLiteral("mnuComms"));
    m_action = comms->addAction(QStringLiteral("&MQTT\u2026"));
    m_action->setObjectName(QStringLiteral("mnuCMqtt"));
    connect(m_action, &QAction::triggered, this, &WindowMqtt::openSetup);
    if (m_preferences.value(kEnabledKey, false).toBool())
        startBridge();
}

// The bridge is stopped while m_head still exists. It is also declared after m_head, so it is
// destroyed before the head it refers to.
WindowMqtt::~WindowMqtt() {
    if (m_bridge)
        m_bridge->stop();
}

// Keeps a pointer to the names, which must therefore outlive this object. The direct call of
// follow() serves a bridge that is already running; one started later takes the names in
// startBridge().
void WindowMqtt::useNodeNames(const NodeNames& names) {
    m_nodeNames = &names;
    const auto follow = [this] {
        if (m_bridge)
            m_bridge->setNodeNames(m_nodeNames->all());
    };
    connect(&names, &NodeNames::changed, this, follow);
    follow();
}

QString WindowMqtt::configPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/orvane-controller/mqtt-bridge.conf");
}

void WindowMqtt::showState(const QString& text) {
    if (!m_state) {
        // Elided to the window's width, the whole line in its tooltip: a long error must
        // neither be cut off unseen nor make the window wider.
        m_state = new ElidingLabel(&m_window);
        m_state->setObjectName(QStringLiteral("lblMqttState"));
        m_window.statusBar()->addWidget(m_state, 1);
    }
    m_state->setFullText(text);
}

void WindowMqtt::startBridge() {
    // A running bridge is stopped and dropped before anything else, so the same method serves as
    // start, restart and switch-off.
    if (m_bridge) {
        m_bridge->stop();
        m_bridge.reset();
    }
    if (!m_preferences.value(kEnabledKey, false).toBool()) {
        // Without an existing label nothing is shown: a user who never turned the bridge on gets
        // no MQTT line.
        if (m_state)
            showState(QStringLiteral("MQTT: off"));
        return;
    }
    const BridgeConfigFile::Reading config = BridgeConfigFile::read(configPath());
    if (!config.settings) {
        showState(QStringLiteral("MQTT not started: %1").arg(config.error));
        return;
    }
    BridgeSettings settings = *config.settings;
    if (m_nodeNames)
        settings.nodeNames = m_nodeNames->all();
    // The connection's libraries (libmosquitto, TLS) are loaded the first time the bridge is on.
    ProgramModule module(QStringLiteral("orvane-mqtt-client"));
    MqttConnectionModule* connections = module.load<MqttConnectionModule>();
    if (!connections) {
        showState(QStringLiteral("MQTT not started: %1").arg(module.errorString()));
        return;
    }
    // Named after the board's device and the head, as the service for them would be.
    m_bridge = std::make_unique<MqttBridge>(
        settings, m_head, BridgeClientId::forDevice(m_port.device(), settings.head),
        [connections](auto&&... arguments) { return connections->makeConnection(arguments...); });
    // Connected before start(), so that a state change during the start already reaches the status
    // bar.
    connect(m_bridge.get(), &MqttBridge::stateChanged, this,
            [this](MqttConnection::State state, const QString& detail) {
                showState(stateText(state, detail));
            });
    m_head.announce();
    // A failed start leaves no half-started bridge behind: bridge() returns null again, and the
    // label keeps the reason.
    if (const QString failure = m_bridge->start(); !failure.isEmpty()) {
        showState(QStringLiteral("MQTT not started: %1").arg(failure));
        m_bridge.reset();
    }
}

void WindowMqtt::openSetup() {
    BridgeSettings settings;
    // When the file cannot be read as settings, the dialog opens with the defaults of
    // BridgeSettings rather than with an error.
    if (const auto reading = BridgeConfigFile::read(configPath()); reading.settings)
        settings = *reading.settings;
    // Commands from the broker wait while the operator is in a dialog of the window.
    const OperatingState::OpenDialog open(m_sessionState);
    BridgeSetupDialog dialog(settings, m_preferences.value(kEnabledKey, false).toBool(), &m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The folder may not exist before the first save.
    QDir().mkpath(QFileInfo(configPath()).absolutePath());
    // A failed write returns before the preference is touched and before startBridge(), so a
    // running bridge carries on with its old settings.
    if (const auto failure = BridgeConfigFile::write(configPath(), dialog.settings())) {
        QMessageBox::critical(&m_window, QStringLiteral("Orvane Controller"),
                              QStringLiteral("The MQTT settings were not saved: %1").arg(*failure));
        return;
    }
    // Stored before the call below, because startBridge() takes on or off from the preference and
    // not from the dialog.
    m_preferences.setValue(kEnabledKey, dialog.isBridgeEnabled());
    startBridge();
}
