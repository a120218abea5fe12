#include "HeadCommands.h"

#include "AlarmPoll.h"
#include "OperatingState.h"
#include "link/Command.h"
#include "link/DeviceLink.h"
#include "link/NodeTeaching.h"

namespace {

QByteArray settingCommand(HeadConfiguration::Setting setting, QStringView text) {
    switch (setting) {
    case HeadConfiguration::Setting::PanSpeed:
        return Command::panSpeed(text);
    case HeadConfiguration::Setting::TiltSpeed:
        return Command::tiltSpeed(text);
    case HeadConfiguration::Setting::Dwell:
        break;
    }
    return Command::dwell(text);
}

} // namespace

HeadCommands::HeadCommands(DeviceLink& link, OperatingState& state,
                           HeadConfiguration& configuration, AlarmPoll& poll, QObject* parent)
    : QObject(parent)
    , m_link(link)
    , m_state(state)
    , m_configuration(configuration)
    , m_poll(poll) {}

bool HeadCommands::send(QByteArrayView command) {
    return m_link.SendCommand(command);
}

bool HeadCommands::chooseMode(int mode, ModeTaking taking) {
    const bool answered = m_link.sendAnswered(Command::mode(mode));
    if (answered || taking == ModeTaking::Always) {
        m_state.setMode(mode);
        m_configuration.setMode(mode);
    }
    return answered;
}

bool HeadCommands::sendMode(int mode) {
    return send(Command::mode(mode));
}

void HeadCommands::setSettingAsTyped(Setting setting, QStringView text, int value) {
    send(settingCommand(setting, text));
    m_link.commandPause(DeviceLink::PauseRule::SkipWhileDisconnected);
    m_configuration.setSetting(setting, value);
}

bool HeadCommands::sendSetting(Setting setting, QStringView text) {
    return send(settingCommand(setting, text));
}

void HeadCommands::setResponseMask(int mask) {
    send(Command::responseMask(mask));
    m_link.commandPause(DeviceLink::PauseRule::SkipWhileDisconnected);
    m_configuration.setResponseMask(mask);
}

bool HeadCommands::sendResponseMask(int mask) {
    return send(Command::responseMask(mask & 0xff));
}

bool HeadCommands::setNodeCountAsTyped(QStringView text, int count) {
    const bool replied = send(Command::nodeCount(text));
    m_configuration.setNodeCount(count);
    return replied;
}

void HeadCommands::switchRelay(int relay, bool on) {
    m_poll.switchRelay(relay, on);
}

bool HeadCommands::sendRelay(int relay, bool on) {
    return m_poll.sendRelay(relay, on);
}

bool HeadCommands::goToNode(int node) {
    const auto command = Command::goToNode(node);
    return command && m_link.sendAnswered(*command);
}

void HeadCommands::jogTo(QPoint point) {
    m_state.setHeadPosition(point);
    send(Command::panTo(point.x()));
    send(Command::tiltTo(point.y()));
}

bool HeadCommands::driveHeadTo(QPoint point) {
    return NodeTeaching::driveHeadTo(m_link, point.x(), point.y());
}

void HeadCommands::teachNode(int node, QPoint point) {
    NodeTeaching::StoreNode(m_link, node, point.x(), point.y());
    m_configuration.setNode(node, point);
}

bool HeadCommands::sendPanTo(int pan) {
    return send(Command::panTo(pan));
}

bool HeadCommands::sendTiltTo(int tilt) {
    return send(Command::tiltTo(tilt));
}

bool HeadCommands::sendStoreNode(int node) {
    const auto command = Command::storeNode(node);
    return command && send(*command);
}

bool HeadCommands::sendGoToNode(int node) {
    const auto command = Command::goToNode(node);
    return command && send(*command);
}
