/*
 * Sorts SQLite's errors into a few kinds and words each kind for the operator. kindOf() reduces
 * the native error code to its primary code and maps that to a Kind. describe() builds on this
 * mapping, so the sentence shown and the decision a caller takes from kindOf() agree.
 */
#include "HistoryFailure.h"

#include <QFileInfo>
#include <QSqlError>

namespace HistoryFailure {

namespace {

// SQLite's primary result codes (the low byte of an extended code).
constexpr int kBusy = 5;
constexpr int kLocked = 6;
constexpr int kReadOnly = 8;
constexpr int kCorrupt = 11;
constexpr int kFull = 13;
constexpr int kCantOpen = 14;
constexpr int kNotADatabase = 26;
constexpr int kPermission = 3;

} // namespace

Kind kindOf(const QSqlError& error) {
    bool numeric = false;
    // An extended code carries its primary code in the low byte: 517 is 2 * 256 + 5, so the mask
    // leaves 5, kBusy.
    const int code = error.nativeErrorCode().toInt(&numeric) & 0xff;
    // An error without a native code has an empty string here, which toInt() turns into 0; the
    // flag keeps that from being read as a result code.
    if (!numeric)
        return Kind::Other;
    switch (code) {
    case kBusy:
    case kLocked:
        return Kind::Locked;
    case kReadOnly:
    case kCantOpen:
    case kPermission:
        return Kind::ReadOnly;
    case kFull:
        return Kind::DiskFull;
    case kCorrupt:
    case kNotADatabase:
        return Kind::Damaged;
    default:
        return Kind::Other;
    }
}

QString describe(const QSqlError& error, const QString& databasePath) {
    const QString folder = QFileInfo(databasePath).absolutePath();
    switch (kindOf(error)) {
    case Kind::Locked:
        return QStringLiteral("%1 is locked by another program (another running copy?).")
            .arg(databasePath);
    case Kind::ReadOnly:
        return QStringLiteral("%1 cannot be written (is the folder %2 read-only?).")
            .arg(databasePath, folder);
    case Kind::DiskFull:
        return QStringLiteral("the disk holding %1 is full.").arg(folder);
    case Kind::Damaged:
        return QStringLiteral("%1 is damaged.").arg(databasePath);
    case Kind::Other:
        break;
    }
    // The two-argument arg() fills both places in one pass, so a "%2" inside the path is not
    // mistaken for the place of the error text.
    return QStringLiteral("%1: %2").arg(databasePath, error.text());
}

} // namespace HistoryFailure
