/*
 * Mounts a 64 KB tmpfs over a temporary folder, fills it until writes fail and unmounts it at the
 * end.
 */
#include "FullFilesystem.h"

#include <QFile>
#include <QProcess>
#include <unistd.h>

FullFilesystem::~FullFilesystem() {
    // Runs before m_dir is destroyed, so the folder is unmounted before it is removed; without a
    // mount there is nothing to undo.
    if (m_mounted)
        QProcess::execute(QStringLiteral("umount"), {m_dir.path()});
}

QString FullFilesystem::mount() {
    if (geteuid() != 0)
        return QStringLiteral("mounting a tmpfs needs root");
    QProcess mounter;
    mounter.start(QStringLiteral("mount"),
                  {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                   QStringLiteral("size=64k"), QStringLiteral("tmpfs"), m_dir.path()});
    if (!mounter.waitForFinished(10000) || mounter.exitCode() != 0)
        return QStringLiteral("mounting a tmpfs is not allowed here: ") +
               QString::fromLocal8Bit(mounter.readAllStandardError()).trimmed();
    m_mounted = true;
    return {};
}

bool FullFilesystem::fill() {
    QFile filler(filePath(QStringLiteral("filler")));
    // Unbuffered, because a buffered write could report success before the file system had refused
    // the bytes.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(512, 'x');
    while (filler.write(block) == block.size()) {
    }
    // The last partial block: byte by byte until the very last one is taken.
    while (filler.write("x", 1) == 1) {
    }
    return true;
}
