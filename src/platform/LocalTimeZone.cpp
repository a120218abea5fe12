#include "LocalTimeZone.h"

#include <QByteArray>
#include <QtGlobal>

namespace LocalTimeZone {

void readOnce() {
#ifdef Q_OS_LINUX
    // The C library's own default zone file; a TZ already set is the user's choice and stays.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
#endif
}

} // namespace LocalTimeZone
