#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;

// Opens a TCP connection to the broker's port and closes it again, to learn whether anything
// listens there before a TLS attempt. libmosquitto starts its TLS handshake on a connection that
// is still being made; when the port then refuses, the handshake keeps retrying on the dead
// socket (a processor core busy) and the refusal is never reported, so the attempt would end
// only at the handshake time-out, as if the broker did not answer. Plain MQTT needs no probe:
// the library reports the refusal itself.
//
// The host name is resolved on the calling thread, as libmosquitto resolves it; the connection
// is made without blocking and watched by the event loop. Lookup failures are left to the
// library, which reports them in its own words.
class BrokerPortProbe final : public QObject {
    Q_OBJECT

public:
    explicit BrokerPortProbe(QObject* parent = nullptr);
    ~BrokerPortProbe() override;

    // Starts a probe (a running one is dropped). finished() follows, never from inside start().
    void start(const QString& host, int port);
    // Drops a running probe: finished() is not emitted for it.
    void cancel();

signals:
    // `error` is the system's reason ("Connection refused"), empty when the port accepted the
    // connection or the host could not be looked up.
    void finished(const QString& error);

private:
    void finish(const QString& error);
    void onWritable();

    int m_socket = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    // Counts the probes, so a result posted for a dropped one is dropped too.
    int m_generation = 0;
};
