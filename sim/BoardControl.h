#pragma once

#include "BoardModel.h"

#include <QString>

// The simulator's control channel: one command a line, as typed on its standard input.
//   pir N on|off        raise or clear PIR input N (1..4)
//   silent on|off       stop or resume sending anything
//   slow MS             delay every reply by MS milliseconds (0 to stop)
//   short-record on|off send the state record one byte short
//   record-crlf on|off  end the state record with CR LF, as some boards do
//   flood on|off        send random bytes without pause
//   echo on|off         send every received byte straight back, as an echoing adapter does
//   whole-replies on|off  send the "A"/"B" reply in one piece, as a USB adapter may
//   record-field N V|off  send V in state record byte N (1..46) whatever is stored
//   hangup              close the device and end, as an unplugged board
//   hangup-after MS     the same, MS milliseconds from now (to hit the middle of an exchange)
//   state               print the stored values
//   quit                end
//   help                list the commands
class BoardControl {
public:
    enum class Action { None, HangUp, HangUpLater, Quit };
    struct Outcome {
        QString reply; // what to print, one or more lines without a final newline
        Action action = Action::None;
        std::chrono::milliseconds delay{0}; // for HangUpLater
    };

    explicit BoardControl(BoardModel& board)
        : m_board(board) {}

    Outcome execute(QStringView line, BoardModel::Instant now);

    static QString usage();
    static QString describe(const BoardModel& board);

private:
    BoardModel& m_board;
};
