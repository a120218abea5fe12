/*
 * Each reading parses a /proc/self text file afresh, and the CPU share sets two readings against a
 * wall clock started in the constructor.
 */
#include "ProcessSampler.h"

#include <QFile>
#include <QList>
#include <unistd.h>

ProcessSampler::ProcessSampler()
    : m_cpuAtStart(cpuSeconds()) {
    m_wall.start();
}

qint64 ProcessSampler::residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // "VmRSS:   5124 kB" is cut after the colon, trimmed and split at the blank, which leaves
        // 5124.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

double ProcessSampler::cpuSeconds() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The command name may hold blanks: count the fields after its closing parenthesis.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // The list starts at field 3, so field n has index n - 3: 14 - 3 = 11.
    constexpr int kUtime = 11; // field 14 of the whole line
    constexpr int kStime = 12;
    if (fields.size() <= kStime)
        return 0;
    const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    return (fields[kUtime].toDouble() + fields[kStime].toDouble()) / ticksPerSecond;
}

double ProcessSampler::cpuShareSinceStart() const {
    const double wall = static_cast<double>(m_wall.elapsed()) / 1000.0;
    // The clock still reads 0 within the first millisecond, hence the guard.
    return wall > 0 ? (cpuSeconds() - m_cpuAtStart) / wall : 0;
}
