#pragma once

#include <QString>

class QFileInfo;

// A symbolic link at a fixed path that points to the simulator's pseudo-terminal, so that a
// restarted simulator is found under the same name. Removed again when this object goes, as
// long as it still points to the same device. Nothing that is not the simulator's is ever
// replaced: only a link to a pseudo-terminal that is gone (left by a simulator that was
// killed) gives way; any other file or link at the path is refused.
class StableDevicePath {
public:
    StableDevicePath(QString linkPath, QString target);
    ~StableDevicePath();
    StableDevicePath(const StableDevicePath&) = delete;
    StableDevicePath& operator=(const StableDevicePath&) = delete;

    // Empty on success, else what went wrong.
    QString create();

private:
    static bool isStaleSimulatorLink(const QFileInfo& existing);

    QString m_linkPath;
    QString m_target;
    bool m_created = false;
};
