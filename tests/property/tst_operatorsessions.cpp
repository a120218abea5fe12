// Random operator sessions against the in-process board in virtual time, checked after every
// step; the rules' own judgement of command lines; and replays of counter-examples found.

#include "ActionGenerators.h"
#include "OperatorSession.h"
#include "SessionRunner.h"
#include "WindowParts.h"
#include "WireRules.h"
#include "mainwindow/MainWindow.h"
#include "map/MapWidget.h"

#include <QFile>
#include <QtTest>
#include <rapidcheck.h>

// Checks the session tests from the bottom up: first the judgement of command lines and the script
// format, then that scripted actions reach the board, and last whole sessions, random or replayed,
// through runSession. Qt Test runs each private slot as a test and feeds it the rows of the slot
// with the same name plus "_data". Random and replayed sessions share the script format, so a
// shrunk failure can be kept as a replay row.
class TestOperatorSessions : public QObject {
    Q_OBJECT

private slots:
    void wireRulesJudgeEveryLine_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("valid");
        for (const char* good : {"A0", "A255", "B128", "C1", "D0", "E", "G12", "L1", "M2", "N8",
                                 "P1", "Q", "R255", "S0", "T4", "U255", "W1"})
            QTest::newRow(good) << QByteArray(good) << true;
        // These cover values just past a range ("N9", "G13"), a missing argument ("A"), number
        // forms that are not plain decimal ("A05", "N 3"), arguments after bare commands, an
        // unknown letter and a lower-case one.
        for (const char* bad : {"A300", "A256", "N0", "N9", "W0", "G13", "C2", "T0", "M3", "A",
                                "A05", "A-1", "N1.5", "N 3", "E1", "Q1", "X1", "a5"})
            QTest::newRow(bad) << QByteArray(bad) << false;
    }

    void wireRulesJudgeEveryLine() {
        QFETCH(QByteArray, line);
        QFETCH(bool, valid);
        // Only the verdict is compared, so the wording of a reason can change without touching the
        // rows.
        QCOMPARE(WireRules::violation(line).isEmpty(), valid);
    }

    void scriptLinesReadBackAsTheSameAction() {
        const QString script =
            QStringLiteral("pad 3 12\nkey 4 0\ntab\ndrag 14 0 373\n"
                           "limit 1 200\nmode 2\nrelay 1\nbell 4\n"
                           "nodes \" 3\"\nnodes \"\"\nsave \"a.ovs\"\n"
                           "open \"1,2,3\"\nreopen \"b.ovs\"\nsetup\ndone 2\n"
                           "poll\ntimer2\npir 3 1\nboard 3500 \"slow\"\nhold 3 10 20\n"
                           "finder 1\nprobe\nresponse 5\nboard 7 \"unplug\"");
        const auto actions = fromScript(script);
        QVERIFY(actions);
        QCOMPARE(actions->size(), 24);
        // Comparing text with text checks reading and writing together: an argument lost or
        // reformatted either way shows up here, down to the blank in " 3" and the empty text.
        QCOMPARE(toScript(*actions), script);
        // In turn: an argument missing, a word for a number, text without quotes, an unknown
        // action and a quote left open.
        for (const char* bad : {"pad 3", "drag a 1 2", "nodes 3", "fly", "save \"a"})
            QVERIFY2(!fromScript(QString::fromLatin1(bad)), bad);
    }

    // The sessions are only as good as their hands: every kind of operator action must reach
    // the board through the window's real event paths.
    void actionsReachTheBoardThroughTheWindow() {
        // One session serves the whole test, so the steps build on each other and their order
        // matters.
        OperatorSession session;
        const auto perform = [&session](const char* line) {
            return session.perform(*OperatorAction::fromScriptLine(QString::fromLatin1(line)));
        };
        const auto step = perform("drag 3 150 100");
        const QPoint point = WindowParts(session.window()).fmeNodes().mapPointOfNode(3);
        QCOMPARE(point, QPoint(103, 68)); // the map's 374 pixels span its 5610 twips end to end
        QCOMPARE(step.delivered.first(), QByteArray("G3"));
        QCOMPARE(step.delivered.last(), QByteArray("P3"));
        // The board counts pan from the opposite side of the map: x 103 is stored as 255 - 103 =
        // 152, while y 68 is stored unchanged.
        QCOMPARE(session.bench().board.state().nodes[3], (BoardPosition{255 - 103, 68}));
        QCOMPARE(perform("pad 1 3").delivered.size(), 6);
        QCOMPARE(perform("relay 2").delivered, QByteArrayList{"D1"});
        QCOMPARE(perform("nodes \"5\"").delivered, QByteArrayList{"N5"});
        // Going from mode 0 to mode 2 passes through mode 1, so both commands must arrive, in that
        // order.
        QCOMPARE(perform("mode 2").delivered, (QByteArrayList{"M1", "M2"})); // one key a step
        perform("save \"a.ovs\"");
        QFile saved(session.filePath(QStringLiteral("a.ovs")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll().count("\r\n"), 40);
        perform("setup");
        QVERIFY(session.visibleSetupDialog());
        perform("done 1");
        QVERIFY(!session.visibleSetupDialog());
        QVERIFY(perform("poll").lines.isEmpty());
    }

    void randomSessionsKeepTheInvariants() {
        // RapidCheck keeps a failing case as soon as it finds one while shrinking: the last
        // failure seen is the shrunk counter-example.
        QString lastFailure;
        // Each try calls runSession, which builds a new session, so no state leaks from one
        // generated case, or one shrinking attempt, into the next.
        const bool held = rc::check("operator sessions keep the invariants", [&lastFailure] {
            const auto actions =
                *rc::gen::container<std::vector<OperatorAction>>(ActionGenerators::action());
            const QString broken =
                runSession(QList<OperatorAction>(actions.begin(), actions.end()));
            // This must come before RC_ASSERT, which leaves the property at once when it fails. A
            // passing try leaves the text alone, so it does not wipe out an earlier failure.
            if (!broken.isEmpty())
                lastFailure = broken;
            RC_ASSERT(broken.isEmpty());
        });
        // RapidCheck reports through its return value; without this check Qt Test would count a
        // broken rule as a pass.
        QVERIFY2(held, qPrintable(QStringLiteral("shrunk counter-example:\n") + lastFailure));
    }

    // Counter-examples found so far, each a replay script; ORVANE_REPLAY adds one pasted from
    // a failing run.
    void replayedCounterExamples_data() {
        QTest::addColumn<QString>("script");
        const QString zeros = QStringLiteral(",0").repeated(29);
        // The poll matters: raising the input only makes the board report, and the display that
        // locks the bell starts once a poll has read that report.
        QTest::newRow("bell during a reported alarm") << "pir 1 1\npoll\nbell 1";
        QTest::newRow("node drag during a reported alarm") << "pir 2 1\npoll\ndrag 3 100 100";
        QTest::newRow("pad in Sweeping Motion") << "mode 2\npad 0 1";
        QTest::newRow("limit drag with setup open") << "setup\nlimit 0 0";
        QTest::newRow("node drag in Stepping Action") << "mode 1\ndrag 3 100 100";
        QTest::newRow("teach with replies in one piece") << "board 50 \"whole\"\ndrag 3 150 100";
        QTest::newRow("Nodes answer with a blank") << "nodes \" 3\"";
        QTest::newRow("Open of a file with mode -1")
            << "open \"-1,20,5,0,4,20" + zeros + ",220,30,220,30\"";
        // 300 is above 255, the highest argument in any range of WireRules, so sending it
        // unchanged would break the Wire rule.
        QTest::newRow("Open with pan speed 300") << "open \"-1,300,1,0,1,0" + zeros + ",1,0,1,0\"";
        QTest::newRow("Open with a node pan of 300")
            << "open \"-1,0,1,0,1,0,300" + zeros.mid(2) + ",1,0,1,0\"";
        QTest::newRow("Open after the board hung up")
            << "board 50 \"hangup\"\nopen \"0,20,5,0,4,20" + zeros + ",220,30,220,30\"";
        QTest::newRow("node off the map pulled by a limit drag")
            << "open \"-1,0,1,0,1,0,0,256" + zeros.mid(4) + ",11,0,1,0\"\nlimit 0 1";
        QTest::newRow("position marker pulled by a limit drag while disconnected")
            << "drag 0 0 58\nboard 50 \"silent\"\npad 0 1\nopen \"-1,0,1,0,1,0" + zeros +
                   ",0,1,0,1,0\"\nlimit 2 58";
        // Two polls end the script because the first may still read the last reports; only at the
        // second must the display be gone.
        QTest::newRow("alarm display through the board finder's search")
            << "finder 1\npir 1 1\npoll\nboard 50 \"hangup\"\nprobe\npoll\npoll";
        QTest::newRow("test alarm while DISCONNECTED with the finder on")
            << "board 50 \"silent\"\ndrag 15 100 100\nfinder 1\nbell 1\ntimer2\nprobe\npoll\npoll";
        // The input is lowered and polled twice so that the alarm display is over before the
        // response box is used. What must then hold the box back is the failed download alone, as
        // no later one has succeeded.
        QTest::newRow("PIR box after a failed download and an alarm")
            << "board 50 \"silent\"\nsetup\ndone 1\nboard 50 \"return\"\npir 1 1\npoll\npir 1 "
               "0\npoll\npoll\nresponse 0";
        // No poll comes before the hold, unlike in the drag row above, so the alarm is not yet
        // displayed when the drag begins and can cut it short midway.
        QTest::newRow("node drag cut short by an alarm") << "pir 2 1\nhold 3 100 100";
        const QString nodes = QStringLiteral(",100").repeated(30);
        // A limit pair has its larger value first, as in 220,30, so 20,30 is the reversed one. The
        // save at the end lets the ReadBack rule judge what the refused Open and Done left behind.
        QTest::newRow("Done after an Open refused for reversed limits")
            << "open \"0,20,5,0,4,20" + nodes + ",20,30,220,30\"\nsetup\ndone 1\nsave \"a.ovs\"";
        // The value is the script alone, one action a line, without the "Replay script:" heading
        // that runSession prints before it.
        if (qEnvironmentVariableIsSet("ORVANE_REPLAY"))
            QTest::newRow("pasted") << qEnvironmentVariable("ORVANE_REPLAY");
    }

    void replayedCounterExamples() {
        QFETCH(QString, script);
        QString bad;
        const auto actions = fromScript(script, &bad);
        // A script that cannot be read fails here with the text fromScript put in bad, before the
        // result is dereferenced.
        QVERIFY2(actions, qPrintable(bad));
        // An empty result can still hide breaks tolerated as known faults; runSession only prints
        // a warning for those.
        const QString broken = runSession(*actions);
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
    }
};

// The macro creates the application object that the session's window needs before it runs the
// slots. The include after it is required because a Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestOperatorSessions)
#include "tst_operatorsessions.moc"
