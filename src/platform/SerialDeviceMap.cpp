#include "SerialDeviceMap.h"

#include <QtGlobal>

QString serialDeviceForPort(int number) {
    if (number < kFirstPortNumber || number > kLastPortNumber)
        return {};
    const QString configured =
        qEnvironmentVariable(qPrintable(QStringLiteral("ORVANE_COM%1").arg(number)));
    if (!configured.isEmpty())
        return configured;
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(number);
#else
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
#endif
}
