/*
 * Builds the operator's message for a file failure from a number and a description looked up by
 * enumerator.
 */
#include "FileFailure.h"

namespace {

struct FileFailureText {
    int number;
    QString description;
};

FileFailureText describe(FileFailure failure) {
    switch (failure) {
    case FileFailure::FileNotFound:
        return {53, QStringLiteral("File not found")};
    case FileFailure::PathNotFound:
        return {76, QStringLiteral("Path not found")};
    case FileFailure::AccessDenied:
        return {75, QStringLiteral("Path/File access error")};
    case FileFailure::DiskFull:
        return {61, QStringLiteral("Disk full")};
    case FileFailure::PastEndOfFile:
        return {62, QStringLiteral("Input past end of file")};
    case FileFailure::NotAnInteger:
        return {13, QStringLiteral("Type mismatch: a value is not a whole number")};
    case FileFailure::OutOfRange:
        return {6, QStringLiteral("Overflow: a value is out of range")};
    case FileFailure::NoSuchMode:
        // This number is shared with LimitsReversed, so only the description tells the two apart.
        return {380, QStringLiteral("Invalid property value: there is no such mode")};
    case FileFailure::LimitsReversed:
        return {380,
                QStringLiteral("Invalid property value: a minimum limit is above its maximum")};
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // that warns of unhandled enumerators can point out a new one.
    return {0, {}};
}

} // namespace

QString fileFailureMessage(FileAction action, FileFailure failure) {
    const FileFailureText text = describe(failure);
    // The number fills %1 first; the two-string arg call then fills %2 and %3 in one pass.
    return QStringLiteral("Error %1 in %2 file: %3")
        .arg(text.number)
        .arg(action == FileAction::Opening ? QStringLiteral("opening") : QStringLiteral("saving"),
             text.description);
}
