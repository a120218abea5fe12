#include "CommandHelp.h"

#include <QCommandLineParser>

namespace CommandHelp {

QString text(const QCommandLineParser& parser, const QString& command) {
    QString help = parser.helpText();
    // The first line is "Usage: <program> [options] ..."; only the program's name changes.
    static const QString kUsage = QStringLiteral("Usage: ");
    const qsizetype lineEnd = help.indexOf(QLatin1Char('\n'));
    const QString firstLine = help.left(lineEnd);
    if (!firstLine.startsWith(kUsage))
        return help;
    const qsizetype programEnd = firstLine.indexOf(QLatin1Char(' '), kUsage.size());
    const qsizetype end = programEnd < 0 ? firstLine.size() : programEnd;
    return help.replace(kUsage.size(), end - kUsage.size(), command);
}

} // namespace CommandHelp
