/*
 * Runs the board simulator as a child process and talks to it in lines: the first line it prints
 * is the device path, and control lines are then answered on its output. Replies are read through
 * readLine(), which blocks and gives an empty string on a timeout or when the process ends.
 */
#include "SimulatorProcess.h"

namespace {

constexpr int kReplyTimeoutMs = 5000;

} // namespace

SimulatorProcess::~SimulatorProcess() {
    stop();
}

bool SimulatorProcess::start(const QStringList& arguments) {
    // Errors go to the test's own error output, so they cannot mix with the reply lines.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(ORVANE_BOARD_SIM), arguments);
    if (!m_process.waitForStarted(kReplyTimeoutMs))
        return false;
    m_devicePath = readLine(kReplyTimeoutMs);
    return !m_devicePath.isEmpty();
}

int SimulatorProcess::runToEnd(const QStringList& arguments, QString* errors) {
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral(ORVANE_BOARD_SIM), arguments);
    // Also false when the program could not start, so -1 covers both cases.
    if (!m_process.waitForFinished(kReplyTimeoutMs))
        return -1;
    if (errors)
        *errors = QString::fromLocal8Bit(m_process.readAllStandardError());
    return m_process.exitCode();
}

QString SimulatorProcess::control(const QString& line) {
    m_process.write(line.toUtf8() + '\n');
    m_process.waitForBytesWritten(kReplyTimeoutMs);
    return readLine(kReplyTimeoutMs);
}

void SimulatorProcess::stop() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.write("quit\n");
    if (!m_process.waitForFinished(2000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QString SimulatorProcess::readLine(int timeoutMs) {
    while (!m_process.canReadLine()) {
        // The limit applies to each wait, so a line arriving in pieces may take longer in total.
        if (!m_process.waitForReadyRead(timeoutMs))
            return {};
    }
    return QString::fromUtf8(m_process.readLine()).trimmed();
}

QStringList SimulatorProcess::state() {
    QStringList lines{control(QStringLiteral("state"))};
    // "pir raised" marks the last line; an empty one, from a timeout, ends the loop too.
    while (!lines.last().startsWith(u"pir raised") && !lines.last().isEmpty())
        lines << readLine(kReplyTimeoutMs);
    return lines;
}
