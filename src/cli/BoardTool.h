#pragma once

#include "session/HeadCommands.h"
#include "settings/ConfigurationUpload.h"

#include <QString>
#include <QStringList>

class BoardSession;
class DeviceLink;

// What orvane-cli does with a board: back its configuration up into a settings file, restore
// one, send the head to a node, select a mode. Each returns an exit code and leaves a message
// for the operator in `message`.
class BoardTool {
public:
    enum ExitCode { Ok = 0, Usage = 2, Silent = 3, PortFailure = 4, BadFile = 5, Refused = 7 };

    // Works through `session`, whose alarm poll and finder it never starts.
    explicit BoardTool(BoardSession& session);

    // Reads the state record and writes it as a settings file; the limits come from setup.res
    // in the working directory, or the built-in 30/220 when there is none. A limit setup.res
    // holds in no usable form is replaced as the window replaces it (SetupFile::load), with a
    // warning. A reply that is no state record is refused: no file is written.
    int download(const QString& path);
    // Checks the whole file first, then sends it through the upload sequence of File > Open,
    // adding what the window's inputs would send, so the board ends as an Open leaves it. A
    // board that stops answering ends it with Silent and the number of commands answered.
    // `progress` follows it value by value.
    int upload(const QString& path, ConfigurationUpload::Progress& progress);
    // Asks the board its state first ("Q" only) and sends the head to `node` only where the
    // window's operator rule would: in Direct Control; otherwise Refused, and nothing is sent.
    int goTo(int node);
    int selectMode(int mode);

    QString message;
    // Things the operator should know that do not make the command fail.
    QStringList warnings;

private:
    // The exit code of a command that ended with `outcome`, and its message.
    int finished(HeadCommands::Outcome outcome);

    BoardSession& m_session;
    DeviceLink& m_link;
    HeadCommands& m_commands;
};
