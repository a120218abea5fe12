#pragma once

#include "AlarmTells.h"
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
// - Forbidden: after a failed download the PIR response boxes send nothing until a download
//   succeeds; in Stepping Action and Sweeping Motion they send nothing either.
// - Display ends: once the board has stopped reporting, the alarm display is gone by the
//   second poll that reads the line (the first may still read the last reports), whatever the
//   board finder is doing.
// - Read back: every settings file and setup.res the program writes is one it reads back
//   without refusing a line, value for value.
// - Map shows board: a node marker that showed what the board stores still does after a drop,
//   whether the drop taught the node or a lock cut the drag short. A drag that ends over
//   anything but the map or its own marker (another marker, a label) teaches nothing and
//   leaves its marker where it was dragged, by design.
// - Alarm once: every activation of a PIR input is told once (to the history, the alerts and
//   MQTT), whichever reader took its reports; see AlarmTells.
class SessionInvariants {
public:
    enum class Rule {
        Locks,
        Wire,
        Teach,
        Files,
        Waits,
        OpenGivesUp,
        AnsweredIsConnected,
        Forbidden,
        DisplayEnds,
        ReadBack,
        MapShowsBoard,
        AlarmOnce,
    };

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
        bool boardTakesCommands = false;
        // The connected mark: the last download succeeded.
        bool connected = false;
        // Some alarm lamp is red.
        bool alarmShown = false;
        bool pollRunning = false;
        // A test alarm is on show (its display ends only after its 3 s).
        bool testAlarmShown = false;
        // The board sends nothing unasked that a poll could read as a report: no PIR input
        // raised, no flood, no echo.
        bool boardQuiet = false;
        QList<QPoint> nodePoints;
        // What the board stores for nodes 0..14, as map points.
        QList<QPoint> boardNodes;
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
    void checkForbidden(const OperatorAction& action, const OperatorSession::StepRecord& step,
                        QList<Violation>& found) const;
    void checkDisplayEnds(const Snapshot& now, const OperatorAction& action,
                          const OperatorSession::StepRecord& step, QList<Violation>& found);
    void checkReadBack(OperatorSession& session, const OperatorAction& action,
                       QList<Violation>& found) const;
    void checkMapShowsBoard(OperatorSession& session, const Snapshot& now,
                            const OperatorAction& action, QList<Violation>& found) const;

    Snapshot m_before;
    AlarmTells m_alarmTells;
    // What a Save's target held before the step: a file the save left alone is not its own.
    QByteArray m_saveTargetBefore;
    // Polls in a row that read the line while the board was quiet and nothing was sent.
    int m_quietPolls = 0;
    QHash<QString, QByteArray> m_lastGood; // file path -> last whole version the program wrote
};
