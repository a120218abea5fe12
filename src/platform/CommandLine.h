#pragma once

#include <QCommandLineParser>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

// Reading a program's command line before its application object exists, so that --help and
// mistakes are answered without a display.
namespace CommandLine {

inline QStringList argumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// `arguments` without the window toolkit's own options (-platform NAME, -style NAME or
// -style=NAME, -reverse, ..., with one or two dashes), which the application object takes out
// of argv itself when it is made, even after "--". Reading them as the program's own would
// refuse them.
inline QStringList withoutToolkitOptions(const QStringList& arguments) {
    static const QStringList withValue{
        "platform",    "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
        "qwindowicon", "qwindowtitle",       "session",       "style",  "stylesheet",
        "display",     "geometry",           "name",          "title",  "visual"};
    static const QStringList withInlineValue{"style", "stylesheet", "qmljsdebugger"};
    static const QStringList flags{"reverse", "widgetcount", "nograb", "dograb"};
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (i == 0 || !argument.startsWith(u'-')) {
            kept << argument;
            continue;
        }
        const QString name = argument.mid(argument.startsWith(u"--") ? 2 : 1);
        const qsizetype equals = name.indexOf(u'=');
        if (equals > 0 && withInlineValue.contains(name.left(equals)))
            continue;
        if (flags.contains(name))
            continue;
        if (withValue.contains(name) && i + 1 < arguments.size()) {
            ++i; // the option's value goes with it
            continue;
        }
        kept << argument;
    }
    return kept;
}

// Prints the parser's help under `program`'s name and ends the process with exit code 0.
[[noreturn]] inline void showHelp(const QCommandLineParser& parser, const QString& program) {
    std::fputs(qPrintable(parser.helpText().replace(QStringLiteral("<executable_name>"), program)),
               stdout);
    std::exit(0);
}

} // namespace CommandLine
