#pragma once

#include <QString>
#include <QStringList>

// What one run of a program the benchmark started took: wall time, processor time and its peak
// resident memory.
struct ChildRun {
    double seconds = 0;
    double peakMiB = 0;
    double cpuSeconds = 0; // user and system
    bool ok = false;       // ended by itself with exit code 0
};

// Runs `program` with `arguments` to its end, its standard output thrown away; XDG_DATA_HOME is
// `dataHome` when that is given. Run by hand rather than by QProcess, which reaps the child
// itself: wait4() gives this child's own peak memory.
ChildRun runChild(const QString& program, const QStringList& arguments,
                  const QString& dataHome = {});
