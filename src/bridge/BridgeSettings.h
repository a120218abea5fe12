#pragma once

#include <QMap>
#include <QString>
#include <chrono>

// Everything the MQTT bridge needs to know, as its configuration file holds it, and the names
// of the stored nodes that the window gives it.
struct BridgeSettings {
    static constexpr int kDefaultPort = 1883;
    static constexpr std::chrono::milliseconds kDefaultPositionInterval{1000};

    QString host = QStringLiteral("localhost");
    int port = kDefaultPort; // 1..65535
    QString username;        // empty: the broker is asked without a name
    QString password;        // never logged, shown or put into a message
    // Topics are <prefix>/<head>/...; neither may hold "/", "+", "#" or be empty.
    QString prefix = QStringLiteral("orvane");
    QString head = QStringLiteral("head");
    // Home Assistant's discovery topics start with this; empty: no discovery messages.
    QString discoveryPrefix = QStringLiteral("homeassistant");
    // TLS is used when a CA file is named; the broker's certificate and host name are then
    // checked against it. A client certificate needs its key.
    QString caFile;
    QString certFile;
    QString keyFile;
    // The head position is published at most once per interval (the newest value wins).
    std::chrono::milliseconds positionInterval = kDefaultPositionInterval;
    // Node number -> the name the operator gave it (the window's store, not the file): offered
    // to Home Assistant as presets to go to.
    QMap<int, QString> nodeNames;

    bool usesTls() const { return !caFile.isEmpty(); }
    bool operator==(const BridgeSettings&) const = default;
};
