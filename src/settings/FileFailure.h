#pragma once

#include <QString>

// The failures of reading and writing settings files, each with the number and the words the
// operator is shown ("Error 53 in opening file: File not found").
enum class FileFailure {
    FileNotFound,
    PathNotFound,
    AccessDenied,
    DiskFull,
    PastEndOfFile,
    NotAnInteger,
    OutOfRange,
    NoSuchMode,
    LimitsReversed,
};

enum class FileAction { Opening, Saving };

// The whole message for the operator: "Error 53 in opening file: File not found".
QString fileFailureMessage(FileAction action, FileFailure failure);
