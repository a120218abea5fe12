/*
 * Runs mosquitto_sub and gathers its output on the test's own thread. collect() alone adds lines,
 * storing each one and its reading time at the same index of two lists, which arrivalOf() relies
 * on. The waits alternate between collecting and short runs of the event loop, so the program
 * under test keeps working meanwhile.
 */
#include "MqttWatcher.h"

#include "MosquittoBroker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

// Lets the event loop run for a moment: the program under test (a window's timers, a bridge's
// queued commands) lives on this thread too.
void runEventLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

MqttWatcher::~MqttWatcher() {
    m_process.kill();
    m_process.waitForFinished(2000);
}

bool MqttWatcher::start(int port, const QString& filter) {
    // Started before the process, so arrival times include its start-up and the settling time
    // below.
    m_clock.start();
    m_process.start(QStringLiteral("mosquitto_sub"),
                    {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                     QString::number(port), QStringLiteral("-u"),
                     QLatin1StringView(MosquittoBroker::kUser), QStringLiteral("-P"),
                     QLatin1StringView(MosquittoBroker::kPassword), QStringLiteral("-t"), filter,
                     QStringLiteral("-q"), QStringLiteral("1"), QStringLiteral("-F"),
                     QStringLiteral("%r %t %p")});
    if (!m_process.waitForStarted(5000))
        return false;
    // mosquitto_sub says nothing when subscribed: give it the moment a connection takes.
    runEventLoop(300);
    return m_process.state() == QProcess::Running;
}

void MqttWatcher::collect() {
    // A line still incomplete stays in the process's buffer for a later call.
    while (m_process.canReadLine()) {
        m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
        m_arrivals << m_clock.elapsed();
    }
}

bool MqttWatcher::waitFor(const QString& line, int ms) {
    // Lines received before the call count too, and even with `ms` at 0 the loop body runs once.
    const QDeadlineTimer deadline(ms);
    do {
        collect();
        if (m_lines.contains(line))
            return true;
        runEventLoop(20);
    } while (!deadline.hasExpired());
    // Takes in what arrived during the last run of the event loop.
    collect();
    return m_lines.contains(line);
}

QString MqttWatcher::waitForStart(const QString& start, int ms) {
    const QDeadlineTimer deadline(ms);
    do {
        collect();
        // Searches from the oldest line, so an earlier match is returned again on a repeated call.
        for (const QString& line : std::as_const(m_lines))
            if (line.startsWith(start))
                return line;
        runEventLoop(20);
    } while (!deadline.hasExpired());
    return {};
}

QStringList MqttWatcher::lines() {
    collect();
    return m_lines;
}

qint64 MqttWatcher::arrivalOf(const QString& line) const {
    // Does not collect: a line counts only once a wait or lines() has read it.
    const qsizetype index = m_lines.indexOf(line);
    return index < 0 ? -1 : m_arrivals[index];
}
