#include "BridgeClientId.h"

#include <QCryptographicHash>
#include <QSysInfo>

namespace {

constexpr qsizetype kLongestHostPart = 32;
constexpr qsizetype kLongestDevicePart = 24;
constexpr qsizetype kKeptOfLongDevice = 15;

// Letters, digits, "_", "-" and those in `alsoAllowed` stay; anything else becomes "_".
QString plain(const QString& text, const QString& alsoAllowed = {}) {
    QString result = text;
    for (QChar& character : result) {
        const bool kept = (character.isLetterOrNumber() && character.unicode() < 0x80) ||
                          character == u'_' || character == u'-' || alsoAllowed.contains(character);
        if (!kept)
            character = u'_';
    }
    return result;
}

} // namespace

namespace BridgeClientId {

QString make(const QString& hostName, const QByteArray& machineId, const QString& device) {
    QString host = plain(hostName.section(QLatin1Char('.'), 0, 0)).left(kLongestHostPart);
    if (host.isEmpty())
        host = QStringLiteral("host");
    if (!machineId.isEmpty())
        host +=
            QLatin1Char('-') +
            QString::fromLatin1(
                QCryptographicHash::hash(machineId, QCryptographicHash::Sha256).toHex().left(6));
    const QString fileName = device.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    QString devicePart = plain(fileName, QStringLiteral("."));
    if (devicePart != fileName || devicePart.isEmpty() || devicePart.size() > kLongestDevicePart) {
        const QByteArray hash =
            QCryptographicHash::hash(device.toUtf8(), QCryptographicHash::Sha256).toHex().left(8);
        devicePart =
            devicePart.left(kKeptOfLongDevice) + QLatin1Char('-') + QString::fromLatin1(hash);
    }
    return QStringLiteral("orvane-%1-%2").arg(host, devicePart);
}

QString forDevice(const QString& device) {
    return make(QSysInfo::machineHostName(), QSysInfo::machineUniqueId(), device);
}

} // namespace BridgeClientId
