#include "SettingsFile.h"

#include "platform/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A settings file is a few hundred bytes; a file far larger is not one, and is not read whole.
constexpr qint64 kLongestFile = 64 * 1024;

FileFailure failureOf(const SafeFileWriter::Failure& failure) {
    switch (failure.kind) {
    case SafeFileWriter::Failure::Kind::PathNotFound:
        return FileFailure::PathNotFound;
    case SafeFileWriter::Failure::Kind::AccessDenied:
        return FileFailure::AccessDenied;
    case SafeFileWriter::Failure::Kind::WriteFailed:
        return FileFailure::DiskFull;
    }
    return FileFailure::AccessDenied;
}

} // namespace

QByteArray SettingsFile::format(const Values& values) {
    QByteArray text;
    for (int value : values)
        text += QByteArray::number(value) + "\r\n";
    return text;
}

std::optional<FileFailure> SettingsFile::save(const QString& path, const Values& values) {
    if (const auto failure = SafeFileWriter::write(path, format(values)))
        return failureOf(*failure);
    return std::nullopt;
}

std::optional<FileFailure> SettingsFile::Reader::open(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return QFileInfo(path).absoluteDir().exists() ? FileFailure::FileNotFound
                                                      : FileFailure::PathNotFound;
    // Only a regular file is read: opening a FIFO would wait for a writer for ever.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return FileFailure::AccessDenied;
    load(file.read(kLongestFile));
    return std::nullopt;
}

void SettingsFile::Reader::load(QByteArray content) {
    content.replace("\r\n", "\n");
    m_lines = content.split('\n');
    // The line end of the last line does not start a line of its own.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
    m_next = 0;
}

std::variant<int, FileFailure> SettingsFile::Reader::next() {
    if (m_next >= m_lines.size())
        return FileFailure::PastEndOfFile;
    const QByteArray text = m_lines[m_next++].trimmed();
    bool isInteger = false;
    const qlonglong wide = text.toLongLong(&isInteger);
    const bool digitsOnly = !text.isEmpty() && !text.startsWith('+');
    if (!isInteger || !digitsOnly)
        return FileFailure::NotAnInteger;
    if (wide < -32768 || wide > 32767)
        return FileFailure::OutOfRange;
    return static_cast<int>(wide);
}
