/*
 * Turns configuration text into BridgeSettings and back. read() refuses a file for its mode or
 * owner before it looks at the content, then hands the bytes to parse(), which takes them line by
 * line through apply() and checks the certificate settings at the end. write() goes the other way
 * through format(), whose line count also shows it a value that would break the one-key-a-line
 * layout. Errors travel as text: a Reading without settings carries the reason, and write()
 * returns it.
 */
#include "BridgeConfigFile.h"

#include "TopicNames.h"
#include "platform/FileOwner.h"
#include "platform/SafeFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// MQTT carries the user name and the password with a 16-bit length.
constexpr qsizetype kLongestCredential = 65535;

constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// One of these six bits is enough for read() to refuse a file: 0640 fails on ReadGroup, while 0600
// and 0400 pass.
constexpr auto kOthersBits = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                             QFileDevice::ExeGroup | QFileDevice::ReadOther |
                             QFileDevice::WriteOther | QFileDevice::ExeOther;

BridgeConfigFile::Reading failed(const QString& error) {
    return {std::nullopt, error};
}

// The permission bits as chmod writes them (0644).
QString octal(QFileDevice::Permissions permissions) {
    // Qt also reports what the current user may do, in bits of its own; they are not in the table,
    // so they leave the number alone.
    int mode = 0;
    const std::pair<QFileDevice::Permission, int> bits[] = {
        {QFileDevice::ReadOwner, 0400}, {QFileDevice::WriteOwner, 0200},
        {QFileDevice::ExeOwner, 0100},  {QFileDevice::ReadGroup, 040},
        {QFileDevice::WriteGroup, 020}, {QFileDevice::ExeGroup, 010},
        {QFileDevice::ReadOther, 04},   {QFileDevice::WriteOther, 02},
        {QFileDevice::ExeOther, 01}};
    for (const auto& [permission, bit] : bits)
        if (permissions & permission)
            mode |= bit;
    // Three octal digits, padded with zeros, after a fixed 0: ReadOther alone makes mode 4 and is
    // written 0004.
    return QStringLiteral("0%1").arg(mode, 3, 8, QLatin1Char('0'));
}

// Sets one key; returns an error text. The password's value is never part of one.
QString apply(BridgeSettings& settings, const QString& key, const QString& value) {
    bool numeric = false;
    if (key == u"host") {
        if (value.isEmpty() || value.contains(QLatin1Char(' ')))
            return QStringLiteral("host must be a host name or address");
        settings.host = value;
    } else if (key == u"port") {
        const int port = value.toInt(&numeric);
        if (!numeric || port < 1 || port > 65535)
            return QStringLiteral("port must be a number from 1 to 65535");
        settings.port = port;
    } else if (key == u"username") {
        // The limit is on the UTF-8 bytes, not on the characters: 40000 letters "é" take 80000
        // bytes and are refused.
        if (value.toUtf8().size() > kLongestCredential)
            return QStringLiteral("username must be at most %1 bytes").arg(kLongestCredential);
        settings.username = value;
    } else if (key == u"password") {
        if (value.toUtf8().size() > kLongestCredential)
            return QStringLiteral("password must be at most %1 bytes").arg(kLongestCredential);
        settings.password = value;
    } else if (key == u"prefix") {
        if (!TopicNames::isTopicPrefix(value))
            return QStringLiteral("prefix must be topic levels without \"+\", \"#\" or spaces");
        settings.prefix = value;
    } else if (key == u"head") {
        if (!TopicNames::isId(value))
            return QStringLiteral("head must be letters, digits, \"-\" or \"_\"");
        settings.head = value;
    } else if (key == u"discovery_prefix") {
        if (!value.isEmpty() && !TopicNames::isTopicPrefix(value))
            return QStringLiteral(
                "discovery_prefix must be topic levels without \"+\", \"#\" or spaces");
        settings.discoveryPrefix = value;
    } else if (key == u"ca_file") {
        settings.caFile = value;
    } else if (key == u"cert_file") {
        settings.certFile = value;
    } else if (key == u"key_file") {
        settings.keyFile = value;
    } else if (key == u"position_interval_ms") {
        const int interval = value.toInt(&numeric);
        // toInt() gives 0 for text that is no number, and 0 is a valid interval, so only `numeric`
        // tells "abc" from "0". The upper end is one hour.
        if (!numeric || interval < 0 || interval > 3600000)
            return QStringLiteral("position_interval_ms must be a number from 0 to 3600000");
        settings.positionInterval = std::chrono::milliseconds(interval);
    } else {
        return QStringLiteral("unknown key \"%1\"").arg(key);
    }
    return {};
}

} // namespace

namespace BridgeConfigFile {

Reading parse(const QByteArray& text) {
    // Starts from the defaults: a key left out keeps its default, and an empty text gives valid
    // settings.
    BridgeSettings settings;
    // The line of each key given: a second one is a mistake, never a silent winner.
    QHash<QString, int> keyLines;
    int lineNumber = 0;
    for (const QByteArray& rawLine : text.split('\n')) {
        // Counted before blank and comment lines are skipped, so the number in an error is the one
        // an editor shows.
        ++lineNumber;
        // Trimming also takes off the "\r" of a file with Windows line ends.
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The first "=" splits the line, so a value may hold more of them: "password = a=b" gives
        // "a=b".
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            return failed(QStringLiteral("line %1: expected \"key = value\"").arg(lineNumber));
        const QString key = line.left(equals).trimmed();
        if (const int earlier = keyLines.value(key); earlier > 0)
            return failed(QStringLiteral("line %1: %2 is given again (first on line %3)")
                              .arg(lineNumber)
                              .arg(key)
                              .arg(earlier));
        const QString error = apply(settings, key, line.mid(equals + 1).trimmed());
        if (!error.isEmpty())
            return failed(QStringLiteral("line %1: %2").arg(lineNumber).arg(error));
        keyLines.insert(key, lineNumber);
    }
    // Checked after the loop because the keys may come in any order.
    if (settings.certFile.isEmpty() != settings.keyFile.isEmpty())
        return failed(QStringLiteral("cert_file and key_file go together"));
    if (!settings.certFile.isEmpty() && !settings.usesTls())
        return failed(QStringLiteral("a client certificate needs TLS: name the ca_file too"));
    return {settings, {}};
}

Reading read(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return failed(QStringLiteral("%1: no such file").arg(path));
    if (!info.isFile())
        return failed(QStringLiteral("%1: not a regular file").arg(path));
    // Like ssh with a private key: a password others can read is no secret any more.
    if (const auto permissions = info.permissions(); permissions & kOthersBits)
        return failed(QStringLiteral("permissions %1 for %2 are too open: it holds the MQTT "
                                     "password, so no other user may read or change it "
                                     "(chmod 600 %2)")
                          .arg(octal(permissions), path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("%1: %2").arg(path, file.errorString()));
    // Like ssh again: whoever owns the file may change it, so only this user or root may.
    if (const auto stranger = FileOwner::strangerOwning(file))
        return failed(
            QStringLiteral("%1 is owned by %2: it holds the MQTT password, so only "
                           "root or the user running the bridge may own it (chown it)")
                .arg(path,
                     stranger->name.isEmpty()
                         ? QStringLiteral("uid %1").arg(stranger->id)
                         : QStringLiteral("%1 (uid %2)").arg(stranger->name).arg(stranger->id)));
    // The errors of parse() do not know which file the text came from, so the path is put before
    // them here.
    Reading reading = parse(file.readAll());
    if (!reading.settings)
        reading.error = QStringLiteral("%1: %2").arg(path, reading.error);
    return reading;
}

// The comment line and one line per key.
constexpr qsizetype kLines = 12;

// The keys are those apply() takes, so parse() can read the text back; the node names are left
// out. A line added or removed here needs kLines changed with it, or write() refuses all settings.
QByteArray format(const BridgeSettings& settings) {
    QByteArray text = "# Orvane Controller MQTT bridge (keep this file mode 0600)\n";
    const auto line = [&text](const char* key, const QString& value) {
        text += key;
        text += " = ";
        text += value.toUtf8();
        text += '\n';
    };
    line("host", settings.host);
    line("port", QString::number(settings.port));
    line("username", settings.username);
    line("password", settings.password);
    line("ca_file", settings.caFile);
    line("cert_file", settings.certFile);
    line("key_file", settings.keyFile);
    line("prefix", settings.prefix);
    line("head", settings.head);
    line("discovery_prefix", settings.discoveryPrefix);
    line("position_interval_ms", QString::number(settings.positionInterval.count()));
    return text;
}

std::optional<QString> write(const QString& path, const BridgeSettings& settings) {
    // A value with one line break makes 13 lines instead of 12, and parse() would take the rest of
    // that value for a line of its own.
    if (format(settings).count('\n') != kLines)
        return QStringLiteral("a value cannot hold a line break");
    // A new file is made owner-only before the password goes into it; the writer keeps the
    // mode of the file it replaces.
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnly))
            return QStringLiteral("%1: %2").arg(path, file.errorString());
    }
    if (const auto failure = SafeFileWriter::write(path, format(settings)))
        return QStringLiteral("%1: %2").arg(path, failure->text);
    // For a file that was already there, this brings its mode to 0600 whatever it was before, so
    // that read() accepts it.
    if (!QFile::setPermissions(path, kOwnerOnly))
        return QStringLiteral("%1: cannot make it readable by its owner only").arg(path);
    return std::nullopt;
}

} // namespace BridgeConfigFile
