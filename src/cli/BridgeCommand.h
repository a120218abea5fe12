#pragma once

#include <QStringList>

// orvane-cli bridge --port DEVICE --config FILE: the headless MQTT bridge. Runs the alarm poll
// and the bridge until SIGTERM, SIGINT or SIGHUP; then publishes "offline", closes the port and
// exits with 0. Alarms are kept in the alarm history the window keeps. Each connection state,
// and each notice of the history, is a log line on standard error.
namespace BridgeCommand {

// `arguments` follow the word "bridge". Returns the exit code: 0 ended on request, 2 usage,
// 4 the port cannot be opened, 5 the configuration file cannot be used.
int run(const QStringList& arguments);

} // namespace BridgeCommand
