/*
 * Commits the working limits, copies the committed ones into the setup values and writes the file,
 * in that order, so a refused commit returns before the values or the file are touched.
 */
#include "SetupCommit.h"

#include "SetupFile.h"
#include "SetupValues.h"
#include "session/HeadConfiguration.h"

QString SetupCommit::commit(const QString& path, SetupValues& values,
                            HeadConfiguration& configuration) {
    if (QString problem = configuration.commitLimits(); !problem.isEmpty())
        return problem;
    const ServoLimits limits = configuration.committedLimits();
    values.panMin = limits.panMin;
    values.panMax = limits.panMax;
    values.tiltMin = limits.tiltMin;
    values.tiltMax = limits.tiltMax;
    return SetupFile::write(path, values);
}
