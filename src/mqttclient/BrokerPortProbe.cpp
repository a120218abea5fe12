/*
 * Resolves the host, starts a non-blocking connect and lets a socket notifier tell when its
 * outcome is known. start() first drops a running probe; its early exits and onWritable() both end
 * in finish(), which closes the socket and queues the signal. The socket is closed even after
 * success, since only the outcome matters. m_generation links the two halves: cancel() raises it,
 * so a result still in the event queue no longer matches.
 */
#include "BrokerPortProbe.h"

#include <QSocketNotifier>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

#ifndef Q_OS_WIN
QString reasonOf(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}
#endif

} // namespace

BrokerPortProbe::BrokerPortProbe(QObject* parent)
    : QObject(parent) {}

BrokerPortProbe::~BrokerPortProbe() {
    cancel();
}

void BrokerPortProbe::cancel() {
    ++m_generation;
    // The notifier goes before the descriptor is closed, because it must not watch a number the
    // system may hand out again.
    m_notifier.reset();
#ifndef Q_OS_WIN
    if (m_socket >= 0)
        ::close(m_socket);
#endif
    m_socket = -1;
}

void BrokerPortProbe::finish(const QString& error) {
    m_notifier.reset();
#ifndef Q_OS_WIN
    if (m_socket >= 0)
        ::close(m_socket);
#endif
    m_socket = -1;
    // A result queued under generation 3 is dropped if cancel() or a new start() has made it 4
    // before the event loop gets there.
    const int generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation, error] {
            if (generation == m_generation)
                emit finished(error);
        },
        Qt::QueuedConnection);
}

void BrokerPortProbe::start(const QString& host, int port) {
    cancel();
#ifdef Q_OS_WIN
    // Not probed here: the attempt goes ahead as it always did.
    Q_UNUSED(host);
    Q_UNUSED(port);
    finish({});
#else
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints,
                      &found) != 0) {
        finish({});
        return;
    }
    // As libmosquitto does: the first address whose connection does not fail at once.
    int error = 0;
    for (const addrinfo* address = found; address; address = address->ai_next) {
        const int socket =
            ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
        if (socket < 0) {
            error = errno;
            continue;
        }
        ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
        // EINPROGRESS means the outcome is still open; a refusal known at once moves on to the
        // next address.
        if (::connect(socket, address->ai_addr, address->ai_addrlen) == 0 || errno == EINPROGRESS) {
            m_socket = socket;
            break;
        }
        error = errno;
        ::close(socket);
    }
    ::freeaddrinfo(found);
    if (m_socket < 0) {
        finish(error ? reasonOf(error) : QString());
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_socket, QSocketNotifier::Write);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &BrokerPortProbe::onWritable);
#endif
}

void BrokerPortProbe::onWritable() {
#ifndef Q_OS_WIN
    // A socket turns writable on failure as well as on success, and SO_ERROR tells which: 0 means
    // connected.
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        error = errno;
    finish(error ? reasonOf(error) : QString());
#endif
}
