/*
 * Searches the lock folders in turn for an LCK..* file whose first line is the given process
 * number.
 */
#include "SerialLockFile.h"

#include <QDir>
#include <QFile>
#include <QStringList>

QString serialLockFileOf(qint64 pid) {
    for (const QString& folder : {QStringLiteral("/var/lock"), QStringLiteral("/run/lock"),
                                  QStringLiteral("/tmp"), QStringLiteral("/var/tmp")}) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList({QStringLiteral("LCK..*")}, QDir::Files)) {
            QFile file(dir.filePath(name));
            // Unreadable files are skipped, and text that is no number converts to 0.
            if (file.open(QIODevice::ReadOnly) && file.readLine().trimmed().toLongLong() == pid)
                return file.fileName();
        }
    }
    return {};
}
