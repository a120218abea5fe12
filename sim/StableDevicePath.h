#pragma once

#include <QString>

// A symbolic link at a fixed path that points to the simulator's pseudo-terminal, so that a
// restarted simulator is found under the same name. Removed again when this object goes, as
// long as it still points to the same device.
class StableDevicePath {
public:
    StableDevicePath(QString linkPath, QString target);
    ~StableDevicePath();
    StableDevicePath(const StableDevicePath&) = delete;
    StableDevicePath& operator=(const StableDevicePath&) = delete;

    // Empty on success, else what went wrong.
    QString create();

private:
    QString m_linkPath;
    QString m_target;
    bool m_created = false;
};
