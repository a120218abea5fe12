#include "HistoryLocation.h"

#include <QDir>
#include <QStandardPaths>

namespace HistoryLocation {

QString defaultDatabasePath() {
    // The generic location, not the per-application one: orvane-cli must find the file that
    // orvane-controller writes, whatever the running program's name.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("orvane-controller/alarm-history.sqlite"));
}

} // namespace HistoryLocation
