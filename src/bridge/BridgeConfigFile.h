#pragma once

#include "BridgeSettings.h"

#include <QString>
#include <optional>

// The bridge's configuration file, read and written by the command-line service and by the
// window's Comms > MQTT... alike. One "key = value" a line; "#" starts a comment line; blank
// lines are ignored; a key not listed is an error, as are a key given twice and a value out of
// range:
//
//   # The broker
//   host = broker.example.net
//   port = 8883
//   username = porch-camera
//   password = s3cret
//   # TLS: the CA that signed the broker's certificate (checked), and optionally our own
//   ca_file = /etc/ssl/certs/site-ca.pem
//   cert_file = /etc/orvane/porch.crt
//   key_file = /etc/orvane/porch.key
//   # Topics: orvane/porch/...; Home Assistant discovery under homeassistant/...
//   prefix = orvane
//   head = porch
//   discovery_prefix = homeassistant
//   position_interval_ms = 1000
//
// The file holds a password: one that other users may read or write is refused, as is one
// owned by a user other than root or the one running the bridge; it is always written with
// mode 0600.
namespace BridgeConfigFile {

struct Reading {
    std::optional<BridgeSettings> settings;
    QString error; // why there are no settings; never contains the password
};

Reading read(const QString& path);
// Parses the text of a file (no permission check).
Reading parse(const QByteArray& text);
// Writes `settings` to `path` readable by its owner only. Returns an error text, or nothing.
std::optional<QString> write(const QString& path, const BridgeSettings& settings);
QByteArray format(const BridgeSettings& settings);

} // namespace BridgeConfigFile
