#pragma once

#include "OperatorSession.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QStringList>

// The rules an operator session must keep after every step:
// - Locks: while Stepping Action or Sweeping Motion is chosen, an alarm is displayed or the
//   setup dialog is open from the menu, the pad, the arrow keys, node and limit drags, the
//   bell's test alarm and the Nodes panel move nothing, store nothing and switch nothing.
// - Wire: every line written is a command of the command set with its argument in range.
// - Teach: a node the board was told to store holds on the board what the map shows.
// - Files: a file the program wrote is whole; it is never left shorter than, or damaged
//   from, its last good version.
// - Waits: no single wait is longer than the reply wait; a step takes no longer than the
//   design's waits for what it sent allow; an Open that meets a silent or lost board gives
//   up within one reply wait.
// - Answered counts as answered: while the board answers every command plainly, no command is
//   repeated and no step shows the disconnected state.
class SessionInvariants {
public:
    enum class Rule { Locks, Wire, Teach, Files, Waits, OpenGivesUp, AnsweredIsConnected };

    struct Violation {
        Rule rule;
        QString text;
    };

    // Notes what the step may change, just before it runs.
    void before(OperatorSession& session, const OperatorAction& action);
    QList<Violation> after(OperatorSession& session, const OperatorAction& action,
                           const OperatorSession::StepRecord& step);

    static QString nameOf(Rule rule);

private:
    struct Snapshot {
        bool setupOpen = false;
        int mode = -1;
        // A reported alarm is shown: the poll has locked the map (a test alarm does not).
        bool alarmLocksMap = false;
        bool disconnected = false;
        bool boardAnswers = false;
        QList<QPoint> nodePoints;
        QList<QRect> limitMarkers;
        QByteArray setupFile;
    };

    Snapshot snapshot(OperatorSession& session) const;
    // The lock that holds `kind` back in `state`, as the window's design has it; empty if none.
    static QString lockOn(const Snapshot& state, OperatorAction::Kind kind);
    void checkLocks(const Snapshot& now, const OperatorAction& action,
                    const OperatorSession::StepRecord& step, QList<Violation>& found) const;
    void checkTeach(OperatorSession& session, const Snapshot& now,
                    const OperatorSession::StepRecord& step, QList<Violation>& found) const;
    void checkFiles(OperatorSession& session, const OperatorAction& action,
                    QList<Violation>& found);
    void checkAnswered(const Snapshot& now, const OperatorSession::StepRecord& step,
                       QList<Violation>& found) const;
    void checkWaits(const OperatorAction& action, const OperatorSession::StepRecord& step,
                    QList<Violation>& found) const;

    Snapshot m_before;
    QHash<QString, QByteArray> m_lastGood; // file path -> last whole version the program wrote
};
