/*
 * Lists a folder in name order and keeps the entries that serialDeviceFile() can resolve.
 */
#include "SerialAdapters.h"

#include "SerialDeviceMap.h"

#include <QDir>
#include <QFileInfo>

QList<SerialAdapter> detectSerialAdapters(const QString& folder) {
    QList<SerialAdapter> adapters;
    // Without QDir::System, links to device nodes would not be listed, as they are no regular
    // files.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString deviceFile = serialDeviceFile(entry.absoluteFilePath());
        if (deviceFile.isEmpty())
            continue;
        adapters.append({entry.fileName(), entry.absoluteFilePath(), deviceFile});
    }
    return adapters;
}
