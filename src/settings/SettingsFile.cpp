#include "SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// A settings file is a few hundred bytes; a file far larger is not one, and is not read whole.
constexpr qint64 kLongestFile = 64 * 1024;

FileFailure failureOf(const QFileDevice& file, const QString& path) {
    if (!QFileInfo(path).absoluteDir().exists())
        return FileFailure::PathNotFound;
    switch (file.error()) {
    case QFileDevice::ResourceError:
        return FileFailure::DiskFull;
    case QFileDevice::WriteError:
        return QFileInfo(path).isWritable() || !QFileInfo::exists(path) ? FileFailure::DiskFull
                                                                        : FileFailure::AccessDenied;
    default:
        return FileFailure::AccessDenied;
    }
}

} // namespace

QByteArray SettingsFile::format(const Values& values) {
    QByteArray text;
    for (int value : values)
        text += QByteArray::number(value) + "\r\n";
    return text;
}

std::optional<FileFailure> SettingsFile::save(const QString& path, const Values& values) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failureOf(file, path);
    const QByteArray text = format(values);
    if (file.write(text) != text.size() || !file.commit())
        return failureOf(file, path);
    return std::nullopt;
}

std::optional<FileFailure> SettingsFile::Reader::open(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return QFileInfo(path).absoluteDir().exists() ? FileFailure::FileNotFound
                                                      : FileFailure::PathNotFound;
    if (!file.open(QIODevice::ReadOnly))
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
