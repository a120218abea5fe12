/*
 * Reads the setup record into SetupValues and writes it back as one comma-separated line. Content
 * is first split into optional texts, which take then turns into a port number and limits, using
 * the built-in value for a limit it cannot accept and listing each replacement with its reason.
 * Limits are settled in a local copy and reach the caller's values only at the end.
 */
#include "SetupFile.h"

#include "DecimalField.h"
#include "platform/SafeFileWriter.h"
#include "session/ServoLimitRules.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kPortField = 0;
// The limits are read in the order of ServoLimitRules::kLimits, which has to agree with the order
// in which format writes them.
constexpr int kFirstLimitField = 1;

// Why the text of a limit field cannot be used; nothing when it can, with `value` set.
std::optional<QString> limitFault(const std::optional<QByteArray>& text, int& value) {
    if (!text)
        return QStringLiteral("missing");
    const auto parsed = DecimalField::parse(*text);
    if (std::holds_alternative<FileFailure>(parsed)) {
        if (std::get<FileFailure>(parsed) != FileFailure::OutOfRange)
            return QStringLiteral("not a whole number");
        // parse gives no number for an out-of-range field, so the message quotes the field's own
        // text.
        return QStringLiteral("%1 is outside %2..%3")
            .arg(QString::fromLatin1(*text))
            .arg(ServoLimitRules::kLowest)
            .arg(ServoLimitRules::kHighest);
    }
    if (!ServoLimitRules::inRange(std::get<int>(parsed)))
        return QStringLiteral("%1 is outside %2..%3")
            .arg(std::get<int>(parsed))
            .arg(ServoLimitRules::kLowest)
            .arg(ServoLimitRules::kHighest);
    // Set only on success; after a fault the caller has to supply a value.
    value = std::get<int>(parsed);
    return std::nullopt;
}

} // namespace

QString SetupFile::ReplacedLimit::text() const {
    return QStringLiteral("%1: %2; the built-in %3 is used instead").arg(name, reason).arg(builtIn);
}

SetupFile::Fields SetupFile::read(const QString& path) {
    QFile file(path);
    // A missing file and an unreadable one differ: the first leaves the values alone, while the
    // second counts as found without fields, so take reports its limits as missing.
    if (!file.exists())
        return {};
    // Only a regular file is read: opening a FIFO would wait for a writer for ever.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {true, {}};
    // The record is one short line; anything beyond a few hundred bytes is not ours to read.
    return parse(file.read(512));
}

SetupFile::Fields SetupFile::parse(const QByteArray& content) {
    QList<QByteArray> texts;
    // Fields are gathered across line ends, so "3,0" followed by a line "180" gives the same three
    // fields as "3,0,180". An absent field stays unset, while an empty one is set and later fails
    // as not a whole number.
    for (const QByteArray& line : DecimalField::lines(content))
        texts += line.split(',');
    Fields fields{true, {}};
    for (int i = 0; i < kFields && i < texts.size(); ++i)
        fields.texts[i] = texts[i].trimmed();
    return fields;
}

SetupFile::LoadOutcome SetupFile::load(const QString& path, SetupValues& values) {
    return take(read(path), values);
}

SetupFile::LoadOutcome SetupFile::take(const Fields& fields, SetupValues& values) {
    if (!fields.found)
        return {};
    if (const auto& port = fields.texts[kPortField]) {
        // A port that does not parse keeps the number already in `values` and is not reported in
        // the outcome.
        if (const auto number = DecimalField::parse(*port); std::holds_alternative<int>(number))
            values.comPortNo = std::get<int>(number);
    }

    using ServoLimitRules::kLimits;
    ServoLimits limits;
    std::array<std::optional<QString>, kLimits.size()> faults;
    for (std::size_t i = 0; i < kLimits.size(); ++i) {
        int& value = limits.*kLimits[i].member;
        faults[i] = limitFault(fields.texts[kFirstLimitField + i], value);
        if (faults[i])
            value = kBuiltInLimits.*kLimits[i].member;
    }
    // Compares the limits after single faults have been replaced, so a built-in value can clash
    // with one from the file. Relies on kLimits holding each maximum right after its minimum.
    for (const int minimum : ServoLimitRules::kAxisMinimums) {
        const int maximum = minimum + 1;
        const int low = limits.*kLimits[minimum].member;
        const int high = limits.*kLimits[maximum].member;
        if (low <= high)
            continue;
        // A reason found earlier is kept, since `low` is then the built-in value and not what the
        // file held.
        if (!faults[minimum])
            faults[minimum] = QStringLiteral("%1 is above the %2 %3")
                                  .arg(low)
                                  .arg(QLatin1StringView(kLimits[maximum].name))
                                  .arg(high);
        if (!faults[maximum])
            faults[maximum] = QStringLiteral("%1 is below the %2 %3")
                                  .arg(high)
                                  .arg(QLatin1StringView(kLimits[minimum].name))
                                  .arg(low);
        // Both go back to the built-in pair, even if only one was at fault: with minimum 200 and
        // maximum 100, neither number is kept.
        limits.*kLimits[minimum].member = kBuiltInLimits.*kLimits[minimum].member;
        limits.*kLimits[maximum].member = kBuiltInLimits.*kLimits[maximum].member;
    }

    LoadOutcome outcome{true, {}};
    // Gathered last, when the faults of single fields and of pairs are both known, so each limit
    // is listed at most once.
    for (std::size_t i = 0; i < kLimits.size(); ++i) {
        if (faults[i])
            outcome.replaced.append({QLatin1StringView(kLimits[i].name), *faults[i],
                                     kBuiltInLimits.*kLimits[i].member});
    }
    values.panMin = limits.panMin;
    values.panMax = limits.panMax;
    values.tiltMin = limits.tiltMin;
    values.tiltMax = limits.tiltMax;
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
    // On failure the writer's own text is returned; an empty string means success.
    if (const auto failure = SafeFileWriter::write(path, format(values)))
        return failure->text;
    return {};
}
