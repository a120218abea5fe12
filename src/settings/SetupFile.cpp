#include "SetupFile.h"

#include "platform/SafeFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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

SetupFile::ReadOutcome SetupFile::parse(const QByteArray& content, SetupValues& values) {
    // A field ends at a comma or at a line end; blanks round a field do not count.
    static const QRegularExpression separators(QStringLiteral("\r\n|[,\r\n]"));
    const QStringList fields = QString::fromLatin1(content).split(separators);
    ReadOutcome outcome{true, 0};
    const auto targets = fieldsOf(values);
    for (int i = 0; i < kFields && i < fields.size(); ++i) {
        bool isNumber = false;
        const short value = fields[i].trimmed().toShort(&isNumber);
        if (!isNumber)
            break;
        *targets[i] = value;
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
