#pragma once

#include "FileFailure.h"
#include "session/BoardConfiguration.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <variant>

// A settings file (.ovs): 40 lines of one decimal integer each, ended by CR LF, in this order:
// mode, pan speed, dwell, PIR response mask, node count, tilt speed, the map points (pan, tilt)
// of nodes 0..14, then pan maximum, pan minimum, tilt maximum, tilt minimum. Node coordinates
// are map units (pan left to right, as the map shows it). Mode -1 means none chosen.
class SettingsFile {
public:
    static constexpr int kLines = 40;
    static constexpr int kNodes = 15;
    static QString filter() { return QStringLiteral("Orvane Settings files(*.ovs)"); }
    // What a name typed without a suffix is given, without the dot.
    static QString suffix() { return QStringLiteral("ovs"); }

    // The 40 values in file order.
    using Values = std::array<int, kLines>;
    static Values valuesOf(const BoardConfiguration& configuration);

    // Why a file is refused: the first failure and the line (1..40) it was found on; line 0
    // when the file could not be opened at all.
    struct Refusal {
        FileFailure failure;
        int line = 0;
        bool operator==(const Refusal&) const = default;
    };
    using Reading = std::variant<BoardConfiguration, Refusal>;

    // The whole file, checked before anything is taken from it, so that a bad line never
    // leaves a configuration half applied: each line a 16-bit integer (see DecimalField), the
    // mode -1..2, node coordinates and limits 0..255, each minimum limit not above its maximum.
    // Lines after the 40th are not read.
    static Reading read(const QString& path);
    static Reading parse(const QByteArray& content);
    // The operator's words for a refused file, naming the file (not its folder) and the line:
    // "Error 62 in opening file: Input past end of file (line 40 of backup.ovs)".
    static QString refusalMessage(const Refusal& refusal, const QString& path);

    // Replaces the file whole (see SafeFileWriter): on any failure the file that was there
    // before is left as it was.
    static std::optional<FileFailure> save(const QString& path, const Values& values);
    static std::optional<FileFailure> save(const QString& path,
                                           const BoardConfiguration& configuration);
    static QByteArray format(const Values& values);

    // Reads the file's lines one at a time, without the checks of read().
    class Reader {
    public:
        std::optional<FileFailure> open(const QString& path);
        // Reads from `content` instead of a file.
        void load(QByteArray content);
        // The next value: a 16-bit integer, or why there is none.
        std::variant<int, FileFailure> next();

    private:
        QList<QByteArray> m_lines;
        qsizetype m_next = 0;
    };

private:
    static constexpr int kModeLine = 1;
    static constexpr int kResponseMaskLine = 4;
    static constexpr int kFirstNodeLine = 7;
    static constexpr int kPanMinLine = 38;
    static constexpr int kTiltMinLine = 40;
    static Reading take(Reader& reader);
    static std::optional<FileFailure> lineFailure(int line, int value, const Values& earlier);
};
