#pragma once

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
// are map units (pan left to right, as the map shows it).
class SettingsFile {
public:
    static constexpr int kLines = 40;
    static constexpr int kNodes = 15;
    static QString filter() { return QStringLiteral("Orvane Settings files(*.ovs)"); }

    // The 40 values in file order.
    using Values = std::array<int, kLines>;

    // Replaces the file whole (see SafeFileWriter): on any failure the file that was there
    // before is left as it was.
    static std::optional<FileFailure> save(const QString& path, const Values& values);
    static QByteArray format(const Values& values);

    // Reads the file's lines one at a time, so that a caller can apply each value as it comes
    // and stop at the first that fails.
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
};
