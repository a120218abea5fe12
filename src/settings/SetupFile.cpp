#include "SetupFile.h"

#include "DecimalField.h"
#include "platform/SafeFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <array>

namespace {

std::array<int*, SetupFile::kFields> fieldsOf(SetupValues& v) {
    return {&v.comPortNo, &v.panMin, &v.panMax, &v.tiltMin, &v.tiltMax};
}

} // namespace

SetupFile::ReadOutcome SetupFile::read(const QString& path, SetupValues& values) {
    QFile file(path);
    if (!file.exists())
        return {};
    // Only a regular file is read: opening a FIFO would wait for a writer for ever.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {true, 0};
    // The record is one short line; anything beyond a few hundred bytes is not ours to read.
    return parse(file.read(512), values);
}

SetupFile::LoadOutcome SetupFile::load(const QString& path, SetupValues& values) {
    const ReadOutcome read = SetupFile::read(path, values);
    if (!read.found)
        return {};
    const std::array<int SetupValues::*, 4> limits{&SetupValues::panMin, &SetupValues::panMax,
                                                   &SetupValues::tiltMin, &SetupValues::tiltMax};
    const std::array<int, 4> builtIn{kBuiltInLimits.panMin, kBuiltInLimits.panMax,
                                     kBuiltInLimits.tiltMin, kBuiltInLimits.tiltMax};
    for (int i = 0; i < 4; ++i) {
        if (read.fieldsRead < 2 + i)
            values.*limits[i] = builtIn[i];
    }
    if (values.hasUsableLimits())
        return {true, false};
    for (int i = 0; i < 4; ++i)
        values.*limits[i] = builtIn[i];
    return {true, true};
}

SetupFile::ReadOutcome SetupFile::parse(const QByteArray& content, SetupValues& values) {
    // A field ends at a comma or at a line end.
    QList<QByteArray> fields;
    for (const QByteArray& line : DecimalField::lines(content))
        fields += line.split(',');
    ReadOutcome outcome{true, 0};
    const auto targets = fieldsOf(values);
    for (int i = 0; i < kFields && i < fields.size(); ++i) {
        const auto value = DecimalField::parse(fields[i]);
        if (!std::holds_alternative<int>(value))
            break;
        *targets[i] = std::get<int>(value);
        ++outcome.fieldsRead;
    }
    return outcome;
}

QByteArray SetupFile::format(const SetupValues& values) {
    return QStringLiteral("%1,%2,%3,%4,%5\r\n")
        .arg(values.comPortNo)
        .arg(values.panMin)
        .arg(values.panMax)
        .arg(values.tiltMin)
        .arg(values.tiltMax)
        .toLatin1();
}

QString SetupFile::write(const QString& path, const SetupValues& values) {
    if (const auto failure = SafeFileWriter::write(path, format(values)))
        return failure->text;
    return {};
}
