#include "SerialDeviceMap.h"

#include <QFileInfo>
#include <QtGlobal>

QString serialDeviceForPort(int number, const QString& chosen) {
    if (number < kFirstPortNumber || number > kLastPortNumber)
        return {};
    // A variable set to nothing names no device (an unset shell variable in a script), never
    // the platform's default one.
    const QByteArray variable = QStringLiteral("ORVANE_COM%1").arg(number).toLatin1();
    if (qEnvironmentVariableIsSet(variable.constData()))
        return qEnvironmentVariable(variable.constData());
    if (!chosen.isEmpty())
        return chosen;
    return defaultSerialDevice(number);
}

QString defaultSerialDevice(int number) {
    if (number < kFirstPortNumber || number > kLastPortNumber)
        return {};
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(number);
#else
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
#endif
}

QString serialDeviceFile(const QString& name) {
#ifdef Q_OS_WIN
    return name;
#else
    if (name.isEmpty())
        return {};
    // The serial port reads a name that is no path as one in /dev.
    const bool path = name.startsWith(u'/') || name.startsWith(QStringLiteral("./")) ||
                      name.startsWith(QStringLiteral("../"));
    return QFileInfo(path ? name : QStringLiteral("/dev/") + name).canonicalFilePath();
#endif
}
