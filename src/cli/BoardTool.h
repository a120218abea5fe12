#pragma once

#include <QString>

class DeviceLink;

// What orvane-cli does with a board: back its configuration up into a settings file, restore
// one, send the head to a node, select a mode. Each returns an exit code and leaves a message
// for the operator in `message`.
class BoardTool {
public:
    enum ExitCode { Ok = 0, Usage = 2, Silent = 3, PortFailure = 4, BadFile = 5 };

    explicit BoardTool(DeviceLink& link)
        : m_link(link) {}

    // Reads the state record and writes it as a settings file; the limits come from setup.res
    // in the working directory, or the built-in 30/220 when there is none.
    int download(const QString& path);
    // Checks the whole file first, then sends it with the commands, order and pauses of
    // File, Open (the window's own handlers add nothing the board would keep).
    int upload(const QString& path);
    int goTo(int node);
    int selectMode(int mode);

    QString message;

private:
    // Sends `command`; false when the board left it unanswered for the whole reply wait.
    bool sendAnswered(const QByteArray& command);
    void sendWithPause(const QByteArray& command);

    DeviceLink& m_link;
};
