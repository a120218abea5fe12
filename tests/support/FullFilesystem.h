#pragma once

#include <QString>
#include <QTemporaryDir>

// A small tmpfs mounted in a temporary folder and filled to the last byte, so that a test
// meets a real "no space left on device". Mounting needs root (CI runs as root); where it is
// not allowed, mount() says why and the test skips with that reason.
class FullFilesystem {
public:
    FullFilesystem() = default;
    ~FullFilesystem();
    FullFilesystem(const FullFilesystem&) = delete;
    FullFilesystem& operator=(const FullFilesystem&) = delete;

    // Mounts the file system; returns why it could not, empty on success.
    QString mount();
    // Fills it, so that no further byte can be written. Files made before stay as they are.
    bool fill();
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
