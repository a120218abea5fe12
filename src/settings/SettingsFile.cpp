/*
 * Converts between a settings file, a flat array of values in file order and a BoardConfiguration.
 * Reading goes through a Reader into take, which draws one value per line, checks it at once and
 * builds the configuration only after the last line has passed. Saving runs the other way:
 * valuesOf flattens the configuration, format makes the text and SafeFileWriter puts it on disk.
 */
#include "SettingsFile.h"

#include "DecimalField.h"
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
    // Covers a kind outside the cases above, so that the function returns a failure on every path.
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

std::optional<FileFailure> SettingsFile::save(const QString& path,
                                              const BoardConfiguration& configuration) {
    return save(path, valuesOf(configuration));
}

SettingsFile::Values SettingsFile::valuesOf(const BoardConfiguration& c) {
    // The first six values are in file order; the rest start at zero and are filled below.
    Values values{c.mode, c.panSpeed, c.dwell, c.responseMask, c.nodeCount, c.tiltSpeed};
    for (int node = 0; node < kNodes; ++node) {
        // Lines count from 1 and indices from 0, so node n has its pan at index 6 + 2n and its
        // tilt at 7 + 2n. Node 14 fills 34 and 35, just before the limits.
        values[kFirstNodeLine - 1 + 2 * node] = c.nodes[node].x();
        values[kFirstNodeLine + 2 * node] = c.nodes[node].y();
    }
    values[36] = c.limits.panMax;
    values[37] = c.limits.panMin;
    values[38] = c.limits.tiltMax;
    values[39] = c.limits.tiltMin;
    return values;
}

SettingsFile::Reading SettingsFile::read(const QString& path) {
    Reader reader;
    if (const auto failure = reader.open(path))
        return Refusal{*failure, 0};
    return take(reader);
}

SettingsFile::Reading SettingsFile::parse(const QByteArray& content) {
    Reader reader;
    reader.load(content);
    return take(reader);
}

std::optional<FileFailure> SettingsFile::lineFailure(int line, int value, const Values& earlier) {
    if (line == kModeLine && !BoardConfiguration::isMode(value))
        return FileFailure::NoSuchMode;
    if (line == kResponseMaskLine && !BoardConfiguration::isResponseMask(value))
        return FileFailure::OutOfRange;
    if (line >= kFirstNodeLine && !BoardConfiguration::isPosition(value))
        return FileFailure::OutOfRange;
    // Each axis has its maximum on the line before its minimum.
    if ((line == kPanMinLine || line == kTiltMinLine) && value > earlier[line - 2])
        return FileFailure::LimitsReversed;
    return std::nullopt;
}

SettingsFile::Reading SettingsFile::take(Reader& reader) {
    Values values{};
    for (int line = 1; line <= kLines; ++line) {
        const auto next = reader.next();
        if (const auto* failure = std::get_if<FileFailure>(&next))
            return Refusal{*failure, line};
        // Stored before the check, so that lineFailure finds each maximum in the array when its
        // minimum comes up on the next line.
        values[line - 1] = std::get<int>(next);
        if (const auto failure = lineFailure(line, values[line - 1], values))
            return Refusal{*failure, line};
    }
    BoardConfiguration c;
    c.mode = values[0];
    c.panSpeed = values[1];
    c.dwell = values[2];
    c.responseMask = values[3];
    c.nodeCount = values[4];
    c.tiltSpeed = values[5];
    for (int node = 0; node < kNodes; ++node)
        c.nodes[node] = {values[kFirstNodeLine - 1 + 2 * node], values[kFirstNodeLine + 2 * node]};
    // The minimum of each axis comes first here but second in the file, hence the crossed indices;
    // they must match those in valuesOf.
    c.limits = {values[37], values[36], values[39], values[38]};
    return c;
}

QString SettingsFile::refusalMessage(const Refusal& refusal, const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const QString where =
        refusal.line == 0 ? name : QStringLiteral("line %1 of %2").arg(refusal.line).arg(name);
    // Both texts go in with one arg call, so a file name that contains %1 or %2 is not itself
    // filled in.
    return QStringLiteral("%1 (%2)").arg(fileFailureMessage(FileAction::Opening, refusal.failure),
                                         where);
}

std::optional<FileFailure> SettingsFile::Reader::open(const QString& path) {
    QFile file(path);
    // For a missing file, the folder decides which failure is reported.
    if (!file.exists())
        return QFileInfo(path).absoluteDir().exists() ? FileFailure::FileNotFound
                                                      : FileFailure::PathNotFound;
    // Only a regular file is read: opening a FIFO would wait for a writer for ever.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return FileFailure::AccessDenied;
    // A longer file is cut here without a failure; only its first part is split into lines.
    load(file.read(kLongestFile));
    return std::nullopt;
}

void SettingsFile::Reader::load(QByteArray content) {
    // A UTF-8 byte-order mark, as some editors write, is not part of the first value.
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    m_lines = DecimalField::lines(content);
    // Starting again at the first line lets the same Reader be loaded more than once.
    m_next = 0;
}

std::variant<int, FileFailure> SettingsFile::Reader::next() {
    if (m_next >= m_lines.size())
        return FileFailure::PastEndOfFile;
    // The line counts as taken even when parse refuses it, so a further call moves on to the
    // following line.
    return DecimalField::parse(m_lines[m_next++]);
}
