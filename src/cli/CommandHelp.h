#pragma once

#include <QString>

class QCommandLineParser;

namespace CommandHelp {

// The parser's help with its usage line naming `command` ("orvane-cli bridge"), where the
// parser itself would name the path the program was started by ("./orvane-cli").
QString text(const QCommandLineParser& parser, const QString& command);

} // namespace CommandHelp
