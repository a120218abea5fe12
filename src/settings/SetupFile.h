#pragma once

#include "SetupValues.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// setup.res: one line of five comma-separated decimal integers (port, pan minimum, pan
// maximum, tilt minimum, tilt maximum) ended by CR LF. Read and written in the working
// directory at the moment of each access.
class SetupFile {
public:
    static constexpr int kFields = 5;
    static constexpr ServoLimits kBuiltInLimits{30, 220, 30, 220};
    static QString fileName() { return QStringLiteral("setup.res"); }

    // The file's fields as they stand, blanks round them removed; a field ends at a comma or a
    // line end. A field the file does not have is absent; `found` is false when there is no
    // file.
    struct Fields {
        bool found = false;
        std::array<std::optional<QByteArray>, kFields> texts{};
    };
    static Fields read(const QString& path);
    static Fields parse(const QByteArray& content);

    // A limit of the file that could not be used; its built-in value took its place.
    struct ReplacedLimit {
        QString name;   // "pan maximum"
        QString reason; // "300 is outside 0..255", "missing", "200 is below the pan minimum 250"
        int builtIn = 0;
        // For the operator: "pan maximum: 300 is outside 0..255; the built-in 220 is used
        // instead".
        QString text() const;
        bool operator==(const ReplacedLimit&) const = default;
    };
    struct LoadOutcome {
        bool found = false;
        QList<ReplacedLimit> replaced; // in file order
    };
    // Reads the file as the program takes it into use. A missing file changes nothing.
    //
    // The port is taken as read (any 16-bit integer); one that cannot be read keeps its value.
    // A limit is unusable when the file does not have it, when it is not a 16-bit integer, or
    // when it lies outside 0..255: that limit alone takes its built-in value (30 for a minimum,
    // 220 for a maximum), the others keep theirs. When an axis's minimum then stands above its
    // maximum, nothing tells which of the two is wrong: both take their built-in values, so
    // the axis falls back to the range the program starts with rather than to one of a guess.
    static LoadOutcome load(const QString& path, SetupValues& values);
    // The same for fields already read.
    static LoadOutcome take(const Fields& fields, SetupValues& values);

    static QByteArray format(const SetupValues& values);
    // Replaces the file whole (see SafeFileWriter): a crash or a full disk never leaves a
    // truncated file. Returns an error text, empty on success.
    static QString write(const QString& path, const SetupValues& values);
};
