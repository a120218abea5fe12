#include "UserFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace UserFolder {

QString path() {
    // The generic location, not the application one: it does not move if the application is
    // ever given an organisation name.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/orvane-controller");
}

QString enter() {
    const QString folder = path();
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create the folder %1.").arg(folder);
    if (!QDir::setCurrent(folder))
        return QStringLiteral("cannot work in the folder %1.").arg(folder);
    return {};
}

} // namespace UserFolder
