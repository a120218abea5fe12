#pragma once

#include "SetupValues.h"

#include <QByteArray>
#include <QString>

// setup.res: one line of five comma-separated decimal integers (port, pan minimum, pan
// maximum, tilt minimum, tilt maximum) ended by CR LF. Read and written in the working
// directory at the moment of each access.
class SetupFile {
public:
    static constexpr int kFields = 5;
    static constexpr ServoLimits kBuiltInLimits{30, 220, 30, 220};
    static QString fileName() { return QStringLiteral("setup.res"); }

    struct ReadOutcome {
        bool found = false;
        int fieldsRead = 0; // 0..5: reading stops at the first field that is not a 16-bit integer
    };

    // Reads the fields in order into `values`; the fields not read keep what they held.
    static ReadOutcome read(const QString& path, SetupValues& values);

    struct LoadOutcome {
        bool found = false;
        // The file's limits could not be used (outside 0..255, or a minimum above its
        // maximum): all four are the built-in ones now.
        bool limitsReplaced = false;
    };
    // Reads the file as the program takes it into use: limits the file does not hold are the
    // built-in ones, and so are all four when those it holds cannot be used. A missing file
    // changes nothing.
    static LoadOutcome load(const QString& path, SetupValues& values);
    static ReadOutcome parse(const QByteArray& content, SetupValues& values);

    static QByteArray format(const SetupValues& values);
    // Replaces the file whole (see SafeFileWriter): a crash or a full disk never leaves a
    // truncated file. Returns an error text, empty on success.
    static QString write(const QString& path, const SetupValues& values);
};
