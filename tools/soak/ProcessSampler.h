#pragma once

#include <QElapsedTimer>
#include <QString>

// This process's resident memory and CPU time, read from /proc (Linux only).
class ProcessSampler {
public:
    ProcessSampler();

    // Resident set size in kB (VmRSS); 0 when /proc cannot be read.
    static qint64 residentKb();
    // User plus system CPU time this process has used, in seconds.
    static double cpuSeconds();
    // CPU time used since construction as a share of the wall time since then, 0..1 per core.
    double cpuShareSinceStart() const;

private:
    QElapsedTimer m_wall;
    double m_cpuAtStart = 0;
};
