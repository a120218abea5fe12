#include "SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

using Failure = SafeFileWriter::Failure;

Failure failure(Failure::Kind kind, const QString& text) {
    return {kind, text};
}

// Why a file could not be created in `folder`: a folder this user may write was not the
// obstacle, so the disk (or the quota) was.
Failure creationFailure(const QString& folder, const QString& text) {
    // A file standing where the folder should be is no folder either.
    if (!QFileInfo(folder).isDir())
        return failure(Failure::Kind::PathNotFound, QStringLiteral("the folder does not exist"));
    return QFileInfo(folder).isWritable() ? failure(Failure::Kind::WriteFailed, text)
                                          : failure(Failure::Kind::AccessDenied, text);
}

// Writes all of `content` at the file's start and cuts the file there. Unbuffered, so every
// failure shows at the call that caused it.
bool overwrite(QFile& file, QByteArrayView content) {
    return file.seek(0) && file.write(content.data(), content.size()) == content.size() &&
           file.resize(content.size()) && file.flush();
}

} // namespace

std::optional<Failure> SafeFileWriter::write(const QString& path, QByteArrayView content) {
    const QFileInfo info(path);
    if (info.isSymLink() && !info.exists())
        return failure(Failure::Kind::AccessDenied,
                       QStringLiteral("the link does not point to an existing file"));
    if (info.exists() && !info.isFile())
        return failure(Failure::Kind::AccessDenied, QStringLiteral("not a regular file"));
    if (info.exists() && !info.isWritable())
        return failure(Failure::Kind::AccessDenied, QStringLiteral("permission denied"));
    // A link is followed: its target is what gets rewritten, in the target's folder.
    const QString target = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QString folder = QFileInfo(target).absolutePath();

    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (info.exists())
            return writeInPlace(target, content);
        return creationFailure(folder, file.errorString());
    }
    if (file.write(content.data(), content.size()) != content.size() || !file.flush()) {
        const QString text = file.errorString();
        file.cancelWriting();
        return failure(Failure::Kind::WriteFailed, text);
    }
    if (!file.commit())
        return failure(Failure::Kind::WriteFailed, file.errorString());
    return std::nullopt;
}

std::optional<Failure> SafeFileWriter::writeInPlace(const QString& path, QByteArrayView content) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return failure(Failure::Kind::AccessDenied, file.errorString());
    const QByteArray earlier = file.readAll();
    if (overwrite(file, content))
        return std::nullopt;
    const QString text = file.errorString();
    // What fitted before fits again: the earlier content goes back over the blocks it had.
    overwrite(file, earlier);
    return failure(Failure::Kind::WriteFailed, text);
}
