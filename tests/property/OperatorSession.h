#pragma once

#include "OperatorAction.h"
#include "SessionBench.h"

#include <QByteArrayList>
#include <chrono>

class MainWindow;
class QWidget;

// The whole program in virtual time, driven as an operator drives it: real mouse and key
// events on the widgets under the pointer or with the focus, File menu entries through the
// scripted dialogs, timer ticks where the real timers would tick, and the board's behaviour
// changed through its model. Runs one action at a time and records what that action did.
class OperatorSession {
public:
    // What one action did, as the invariants need it.
    struct StepRecord {
        QByteArrayList lines;     // command lines written (or tried on a closed port), without CR
        QByteArrayList delivered; // those of them that reached the board
        std::chrono::nanoseconds took{};       // virtual time the action took
        std::chrono::nanoseconds longestAsk{}; // the longest single wait asked for
        std::chrono::nanoseconds unanswered{}; // time spent in waits that ended without bytes
    };

    // Starts the program, presses Done on COM 1 and shows the main window, active.
    OperatorSession();

    StepRecord perform(const OperatorAction& action);

    SessionBench& bench() { return m_bench; }
    MainWindow& window() const;
    QString filePath(const QString& name) const;
    // Whether the board answers every command promptly and plainly: not silent, not gone, no
    // flood, no echo, no PIR report in the line, replies well inside the 3-s waits.
    bool boardAnswersPlainly() const;
    // Whether the board answers every command promptly, PIR reports in the line or not.
    bool boardTakesCommands() const;
    // The setup dialog when it is on the screen, else null.
    QWidget* visibleSetupDialog() const;

private:
    void run(const OperatorAction& action);
    void holdPad(int button, int ticks);
    void holdKey(int key, int ticks);
    void dragNode(int node, QPoint target);
    // Press on node marker `node`, move to `target`, let a poll tick with the button held, drop.
    void dragNodeAcrossPoll(int node, QPoint target);
    void lookForBoard(bool on);
    void probeForBoard();
    void clickResponseBox(int box);
    void dragLimit(int marker, int pixel);
    void chooseMode(int mode);
    void pressDone(int port);
    void changeBoard(const QString& change, int delayMs);
    // The device goes as the `lines`-th command line from now is written (mid-Open, mid-drag).
    void unplugAfter(int lines);
    void unplug();
    bool menuReachable() const;
    void pickFromFileMenu(const char* actionName);
    void tick(const char* timerName, int times = 1);
    void settleWindows();

    SessionBench m_bench;
    StepRecord m_step;
    bool m_hungUp = false;
};
