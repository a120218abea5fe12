#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Debian's mosquitto broker run by a test on a free loopback port, with a password file made
// by mosquitto_passwd and no persistence: killed and started again it has lost every retained
// message and session, as a restarted broker without storage has.
class MosquittoBroker {
public:
    static constexpr const char* kUser = "orvane";
    static constexpr const char* kPassword = "pir-and-relays";

    MosquittoBroker() = default;
    ~MosquittoBroker();
    MosquittoBroker(const MosquittoBroker&) = delete;
    MosquittoBroker& operator=(const MosquittoBroker&) = delete;

    enum class Transport {
        Plain,
        Tls, // a certificate for 127.0.0.1 signed by a certificate authority of its own
    };

    // Picks a free port, writes the configuration and starts the broker; false when it does
    // not listen in time.
    bool start(Transport transport = Transport::Plain);
    // The certificate authority that signed a TLS broker's certificate.
    QString caFile() const;
    // Makes a certificate authority in `folder` (ca.pem, ca.key); false when openssl failed.
    static bool makeCertificateAuthority(const QString& folder);
    // SIGKILL: connections drop without a goodbye.
    void kill();
    // Starts it again on the same port.
    bool restart();
    int port() const { return m_port; }
    // The broker process, for a benchmark that reads its memory and processor time.
    qint64 processId() const { return m_process.processId(); }
    // A bridge configuration for this broker (with `password`, or the right one).
    QByteArray bridgeConfig(const QString& head, const QString& password = {}) const;

    enum class Publish {
        Once,     // one message
        Retained, // one retained message (an empty one clears what the broker holds)
        PerLine,  // each line of the payload a message of its own
    };
    // Publishes with mosquitto_pub at QoS `qos`; true when it succeeded.
    bool publish(const QString& topic, const QByteArray& payload, Publish how = Publish::Once,
                 int qos = 0) const;

private:
    bool launch();

    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};
