#pragma once

#include <QList>
#include <QString>
#include <optional>

// One step of an operator session: something the operator does with the mouse or the keys,
// something the board or the line starts doing, or time passing. Each step reads and writes as
// one line of a replay script, so a shrunk counter-example can be pasted into a replay test.
struct OperatorAction {
    enum class Kind {
        Pad,      // hold direction button `a` (0 up .. 4 centre) for `b` repeat ticks
        Key,      // hold arrow key `a` (0 up, 1 right, 2 down, 3 left, 4 Home) for `b` ticks
        Tab,      // press Tab: the focus moves on
        Drag,     // drag node marker `a` (0..14) to map pixel (`b`, `c`) and drop it there
        HeldDrag, // as Drag, but 500 ms pass and the alarm poll ticks before the drop
        Limit,    // drag limit marker `a` (0 pan min, 1 pan max, 2 tilt min, 3 tilt max) to `b`
        Mode,     // choose mode `a` (0..2) in the mode list with the keyboard
        Relay,    // click relay toggle `a` (1, 2)
        Bell,     // right press on the bell of alarm `a` (1..4)
        Nodes,    // click the Nodes panel and answer `text`
        Save,     // File > Save to `text`
        Open,     // File > Open of a file holding `text` (lines joined by ',')
        Reopen,   // File > Open of `text`, a file written earlier
        Setup,    // File > Setup
        Done,     // in the setup dialog: port button `a` (1..4), then Done
        Poll,     // 500 ms pass and the alarm poll ticks
        TestAlarmEnds, // 3 s pass and the test alarm's timer ticks
        Pir,           // PIR input `a` raised (`b` = 1) or cleared (`b` = 0) on the board
        Board,    // the board changes: `text` is silent, slow, echo, whole, crlf (its state record
                  // ends with CR LF), flood, hangup, return; `a` is the delay of slow in ms;
                  // unplug: the device goes after `a` more lines
        Finder,   // Comms > Look for the Board turned on (`a` = 1) or off (`a` = 0)
        Probe,    // 1 s passes: the board finder's probe ticks and its reply is collected
        Response, // click PIR response box `a` (0..7)
    };

    Kind kind = Kind::Poll;
    int a = 0;
    int b = 0;
    int c = 0;
    QString text;

    // Whether the action is one that a lock must hold back: the pad, the arrow keys, node and
    // limit drags, the bell's test alarm, the Nodes panel and the PIR response boxes.
    bool isLockable() const;

    QString toScriptLine() const;
    static std::optional<OperatorAction> fromScriptLine(const QString& line);
};

// A whole session as a replay script, one action a line.
QString toScript(const QList<OperatorAction>& actions);
// The actions of a script; blank lines and lines starting with '#' are skipped. Empty when a
// line cannot be read (its text is put in `badLine`).
std::optional<QList<OperatorAction>> fromScript(const QString& script, QString* badLine = nullptr);
