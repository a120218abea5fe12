#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

// Replaces the content of a file so that a failure never loses what was there before.
//
// - Only a regular file (or a symbolic link to one) is ever replaced; a link is followed and
//   its target rewritten, the link itself stays. A device node, a FIFO, a folder, a dangling
//   link or a file this user may not write is refused before anything is touched.
// - Where the folder allows it, the new content goes to a temporary file beside the target
//   that is renamed over it only once every byte is written: a crash, a kill or a full disk
//   leaves the earlier file or the new one, whole.
// - Where no temporary file can be made there (a folder this user may not write, holding a
//   file they may), the file is rewritten in place; if that fails part way, the earlier
//   content is written back as far as the disk allows and the failure is reported.
// - Every write, flush and rename is checked: a failure is never reported as success.
class SafeFileWriter {
public:
    struct Failure {
        enum class Kind {
            PathNotFound, // the folder does not exist
            AccessDenied, // not a regular file, or this user may not write it or its folder
            WriteFailed,  // the bytes could not all be written (a full disk, a quota, I/O)
        };
        Kind kind;
        QString text; // what went wrong, for the operator
    };

    static std::optional<Failure> write(const QString& path, QByteArrayView content);

private:
    static std::optional<Failure> writeInPlace(const QString& path, QByteArrayView content);
};
