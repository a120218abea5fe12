#pragma once

#include "BoardConfiguration.h"
#include "FileFailure.h"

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

    // The 40 values in file order.
    using Values = std::array<int, kLines>;
    static Values valuesOf(const BoardConfiguration& configuration);

    // A whole file read and checked line by line.
    struct Reading {
        // The values of the good lines; the others keep their defaults.
        BoardConfiguration configuration;
        // How many lines, from the first, were read and passed their checks.
        int goodLines = 0;
        // Why line goodLines + 1 was not taken (the file could not be opened when goodLines
        // is 0); empty when all 40 lines are good.
        std::optional<FileFailure> failure;

        // The first failure anywhere in the file, a mode the list does not have included.
        std::optional<FileFailure> wholeFileFailure() const;
    };
    // Each line must be a 16-bit integer (see DecimalField); a node coordinate or a limit
    // must also be 0..255, and a minimum limit not above its maximum.
    static Reading read(const QString& path);
    static Reading parse(const QByteArray& content);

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
    static constexpr int kFirstNodeLine = 7;
    static constexpr int kPanMinLine = 38;
    static constexpr int kTiltMinLine = 40;
    static Reading take(Reader& reader);
};
