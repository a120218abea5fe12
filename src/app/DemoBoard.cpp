/*
 * Runs the simulator as a child process and steers the COM ports to it. start() reads the device
 * path from the child's first output line and puts it in this process's environment, so it must
 * succeed before a port is opened.
 */
#include "DemoBoard.h"

#include "platform/SerialDeviceMap.h"

#include <QCoreApplication>
#include <QDir>

namespace {

constexpr int kStartTimeoutMs = 5000;

} // namespace

DemoBoard::~DemoBoard() {
    if (m_simulator.state() == QProcess::NotRunning)
        return;
    // Asks first and kills only after a second without an answer.
    m_simulator.write("quit\n");
    m_simulator.closeWriteChannel();
    if (!m_simulator.waitForFinished(1000)) {
        m_simulator.kill();
        m_simulator.waitForFinished(1000);
    }
}

QString DemoBoard::start() {
    const QString program =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("orvane-board-sim"));
    m_simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_simulator.start(program, {});
    if (!m_simulator.waitForStarted(kStartTimeoutMs))
        return QStringLiteral("Cannot start %1: %2").arg(program, m_simulator.errorString());
    // Output may arrive in pieces, so it waits for a whole line; each wait has its own 5 seconds.
    while (!m_simulator.canReadLine()) {
        if (!m_simulator.waitForReadyRead(kStartTimeoutMs))
            return QStringLiteral("The board simulator did not name its device.");
    }
    m_devicePath = QString::fromLocal8Bit(m_simulator.readLine()).trimmed();
    for (int port = kFirstPortNumber; port <= kLastPortNumber; ++port)
        qputenv(qPrintable(QStringLiteral("ORVANE_COM%1").arg(port)), m_devicePath.toLocal8Bit());
    return {};
}
