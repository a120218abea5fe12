/*
 * Creates a pseudo-terminal pair and moves raw bytes through its master side. open() must succeed
 * before read() and write() carry anything; with no master open, both do nothing. If open() fails
 * midway, the handles it already holds stay in the members until close() or the destructor
 * releases them.
 */
#include "PseudoTerminal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

QString lastError(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1StringView(what),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

PseudoTerminal::~PseudoTerminal() {
    close();
}

QString PseudoTerminal::open() {
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0)
        return lastError("posix_openpt");
    // The device side cannot be opened until access is granted and the pair is unlocked.
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        return lastError("grantpt/unlockpt");
    const char* name = ptsname(m_master);
    if (name == nullptr)
        return lastError("ptsname");
    // Copied at once, since ptsname() may return a static buffer that a later call overwrites.
    m_devicePath = QString::fromLocal8Bit(name);

    m_deviceHandle = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_deviceHandle < 0)
        return lastError("open device");
    termios raw{};
    if (tcgetattr(m_deviceHandle, &raw) != 0)
        return lastError("tcgetattr");
    cfmakeraw(&raw);
    cfsetispeed(&raw, B9600);
    cfsetospeed(&raw, B9600);
    if (tcsetattr(m_deviceHandle, TCSANOW, &raw) != 0)
        return lastError("tcsetattr");
    return {};
}

void PseudoTerminal::close() {
    if (m_deviceHandle >= 0)
        ::close(m_deviceHandle);
    if (m_master >= 0)
        ::close(m_master);
    // Resetting to -1 makes a second close(), such as the destructor's, harmless.
    m_deviceHandle = -1;
    m_master = -1;
}

QByteArray PseudoTerminal::read(qsizetype maxBytes) {
    if (m_master < 0)
        return {};
    QByteArray bytes(maxBytes, Qt::Uninitialized);
    const ssize_t got = ::read(m_master, bytes.data(), static_cast<size_t>(maxBytes));
    // End of file and errors, including nothing to read yet, all come back as an empty array.
    bytes.resize(got > 0 ? got : 0);
    return bytes;
}

void PseudoTerminal::write(QByteArrayView bytes) {
    qsizetype sent = 0;
    while (m_master >= 0 && sent < bytes.size()) {
        const ssize_t n =
            ::write(m_master, bytes.data() + sent, static_cast<size_t>(bytes.size() - sent));
        // A full buffer ends the attempt and the rest is dropped, so the caller never waits.
        if (n <= 0)
            return;
        sent += n;
    }
}
