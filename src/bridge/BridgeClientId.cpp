#include "BridgeClientId.h"

#include "platform/SerialDeviceMap.h"

#include <QCryptographicHash>
#include <QSysInfo>
#include <algorithm>

namespace {

constexpr qsizetype kLongestHostPart = 32;
constexpr qsizetype kLongestDevicePart = 24;
constexpr qsizetype kKeptOfLongName = 15;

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

QString shortHash(const QByteArray& data, qsizetype digits) {
    return QString::fromLatin1(
        QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().left(digits));
}

// Unique among the devices of one computer: a file name is unique only within its folder.
QString devicePart(const QString& device) {
    const qsizetype slash = std::max(device.lastIndexOf(u'/'), device.lastIndexOf(u'\\'));
    const QString folder = slash < 0 ? QString() : device.left(slash);
    const QString fileName = device.mid(slash + 1);
    const QString part = plain(fileName, QStringLiteral("."));
    const bool ownName = slash < 0 || folder == u"/dev";
    if (ownName && part == fileName && !part.isEmpty() && part.size() <= kLongestDevicePart)
        return part;
    return part.left(kKeptOfLongName) + QLatin1Char('-') + shortHash(device.toUtf8(), 8);
}

} // namespace

namespace BridgeClientId {

QString make(const QString& hostName, const QByteArray& machineId, const QString& device,
             const QString& head) {
    QString host = plain(hostName.section(QLatin1Char('.'), 0, 0)).left(kLongestHostPart);
    if (host.isEmpty())
        host = QStringLiteral("host");
    if (!machineId.isEmpty())
        host += QLatin1Char('-') + shortHash(machineId, 6);
    QString id = QStringLiteral("orvane-%1-%2").arg(host, devicePart(device));
    if (head != BridgeSettings().head)
        // The hash keeps ids apart that the shortened names would not (a head name that is
        // long, or one equal to the end of another device's name).
        id += QLatin1Char('-') + plain(head).left(kKeptOfLongName) + QLatin1Char('-') +
              shortHash(device.toUtf8() + '\n' + head.toUtf8(), 8);
    return id;
}

QString forDevice(const QString& device, const QString& head) {
    // A device that is not there (the window's port unplugged) keeps the name it was given.
    const QString resolved = serialDeviceFile(device);
    return make(QSysInfo::machineHostName(), QSysInfo::machineUniqueId(),
                resolved.isEmpty() ? device : resolved, head);
}

} // namespace BridgeClientId
