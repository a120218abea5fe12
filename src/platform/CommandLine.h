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

// Prints the parser's help under `program`'s name and ends the process with exit code 0.
[[noreturn]] inline void showHelp(const QCommandLineParser& parser, const QString& program) {
    std::fputs(qPrintable(parser.helpText().replace(QStringLiteral("<executable_name>"), program)),
               stdout);
    std::exit(0);
}

} // namespace CommandLine
