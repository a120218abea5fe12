// The session's one sender of commands: what each command puts on the wire, what the session
// state and the configuration model take from it (and when they take nothing), and the operator
// rule it keeps for every operator's command and every command from outside the window.

#include "SessionBoard.h"

#include <QtTest>

namespace {

using Setting = HeadConfiguration::Setting;
using Outcome = HeadCommands::Outcome;
using Refusal = OperatorLock::Refusal;

// The session on the simulated board, with its sender at hand.
struct Bench : SessionBoard {
    // SessionBoard is the base, so it is fully built before this member and session already exists
    // when the reference binds.
    HeadCommands& commands = session.commands();

    // Lines come back in the order the board received them, since the last clearReceivedLines(). A
    // line sent to a silent board is listed too, so this shows what was sent and not what was
    // answered.
    QList<QByteArray> wire() const { return board.receivedLines(); }
};

// Every command that may be refused, the operator's and those from outside the window.
enum class Call {
    Mode,
    Speed,
    Mask,
    NodeCount,
    Relay,
    Goto,
    Jog,
    Drive,
    Teach,
    // From here on the calls come from outside the window. They return a RemoteOutcome that can
    // name the refusal, while the operator's calls above tell only whether they were taken.
    RemoteMode,
    RemoteRelay,
    RemoteGoto
};
// A state of the session in which the rule forbids some command.
enum class Forbidding {
    SetupOpen,
    SteppingAction,
    SweepingMotion,
    DownloadFailed,
    AlarmShown,
    Dragging,
    ModeUnknown
};

// Brings a fresh bench into one forbidden state. Most cases choose mode 0 first, so that the mode
// is not what refuses and the flag set afterwards is the only obstacle. The mode has to come
// first: with setup open or after a failed download, chooseMode is itself refused. The M lines
// sent here stay in the board's list until the caller clears it.
void forbid(Bench& bench, Forbidding forbidding) {
    OperatingState& state = bench.state;
    HeadCommands& commands = bench.commands;
    switch (forbidding) {
    case Forbidding::SetupOpen:
        commands.chooseMode(0);
        state.setSetupOpen(true);
        break;
    case Forbidding::SteppingAction:
        commands.chooseMode(1);
        break;
    case Forbidding::SweepingMotion:
        commands.chooseMode(2);
        break;
    case Forbidding::DownloadFailed:
        commands.chooseMode(0);
        state.setBoardStateRead(false);
        break;
    case Forbidding::AlarmShown:
        commands.chooseMode(0);
        // Both flags are set, as for a display that a report started. The first one alone already
        // holds the relays, as relaysWaitWhileADisplayOwnsThem shows.
        state.setAlarmClear(false);
        state.setReportShown(true);
        break;
    case Forbidding::Dragging:
        commands.chooseMode(0);
        state.setDragging(true);
        break;
    // Nothing to do: a new session has no mode until one is chosen, and that is the state wanted.
    case Forbidding::ModeUnknown:
        break;
    }
}

// One shape for both kinds of command, so that a single test body can check them. The refusal
// stays empty for the operator's commands, which give no reason.
struct Attempt {
    bool refused;
    std::optional<Refusal> refusal;
};

// Issues one call with fixed arguments and reduces its result to an Attempt. The arguments must be
// acceptable in Direct Control, because the same call is later repeated on an unhindered bench and
// has to go through there.
Attempt perform(Bench& bench, Call call) {
    HeadCommands& commands = bench.commands;
    // Some operator commands return a bool and some an Outcome. For the latter the callers compare
    // with Refused, so a command that went out unanswered still counts as taken.
    const auto operatorAsked = [](bool taken) {
        return Attempt{!taken, std::nullopt};
    };
    const auto remote = [](const HeadCommands::RemoteOutcome& outcome) {
        return Attempt{outcome.outcome == Outcome::Refused, outcome.refusal};
    };
    switch (call) {
    case Call::Mode:
        return operatorAsked(commands.chooseMode(2) != Outcome::Refused);
    case Call::Speed:
        return operatorAsked(commands.setSettingAsTyped(Setting::TiltSpeed, u"40", 40));
    case Call::Mask:
        return operatorAsked(commands.setResponseMask(0x21));
    case Call::NodeCount:
        return operatorAsked(commands.setNodeCountAsTyped(u"3", 3));
    case Call::Relay:
        return operatorAsked(commands.switchRelay(1, true));
    case Call::Goto:
        return operatorAsked(commands.goToNode(4) != Outcome::Refused);
    case Call::Jog:
        return operatorAsked(commands.jogTo({30, 30}));
    case Call::Drive:
        return operatorAsked(commands.driveHeadTo({30, 30}));
    case Call::Teach:
        return operatorAsked(commands.teachNode(2, {30, 30}));
    case Call::RemoteMode:
        return remote(commands.remoteChooseMode(2));
    case Call::RemoteRelay:
        return remote(commands.remoteSwitchRelay(1, true));
    // The last call leaves the switch and is made below it, so that the function returns a value
    // on every path.
    case Call::RemoteGoto:
        break;
    }
    return remote(commands.remoteGoToNode(4));
}

} // namespace

// Every test builds its own Bench, so no mode, flag or recorded line passes from one test to the
// next and their order does not matter.
class TestHeadCommands : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this table with the test of the same name without "_data". Of the four
    // combinations only the remote command to a silent board leaves the mode as it was: the
    // operator's choice stands without an answer, a remote one needs it.
    void modeIsTakenFromASilentBoardOnlyForTheOperator_data() {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<bool>("taken");
        QTest::newRow("operator, answering board") << false << false << true;
        QTest::newRow("operator, silent board") << true << false << true;
        QTest::newRow("remote, answering board") << false << true << true;
        QTest::newRow("remote, silent board") << true << true << false;
    }
    void modeIsTakenFromASilentBoardOnlyForTheOperator() {
        QFETCH(bool, silent);
        QFETCH(bool, remote);
        QFETCH(bool, taken);
        Bench bench;
        bench.board.setSilent(silent);
        const Outcome outcome =
            remote ? bench.commands.remoteChooseMode(2).outcome : bench.commands.chooseMode(2);
        // The outcome depends on the board alone, not on who asked, and M2 is sent in all four
        // rows. Only the state and the model below tell the operator's unanswered command from the
        // remote one.
        QCOMPARE(outcome, silent ? Outcome::Unanswered : Outcome::Answered);
        QCOMPARE(bench.wire(), QList<QByteArray>{"M2"});
        QCOMPARE(bench.state.mode(), taken ? 2 : OperatingState::kNoMode);
        QCOMPARE(bench.configuration.mode(), taken ? 2 : HeadConfiguration::kNoMode);
    }

    // Text and number are passed side by side and go different ways: the text to the wire, the
    // number to the model. For "12.5" the line is S12.5 while the model holds 12, and the blank in
    // " 7" is sent as typed.
    void typedValuesGoOutAsTypedAndTheModelTakesTheirNumber_data() {
        QTest::addColumn<Setting>("setting");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("pan speed") << Setting::PanSpeed << "12.5" << 12 << QByteArray("S12.5");
        QTest::newRow("tilt speed") << Setting::TiltSpeed << "0" << 0 << QByteArray("U0");
        QTest::newRow("dwell") << Setting::Dwell << " 7" << 7 << QByteArray("W 7");
    }
    void typedValuesGoOutAsTypedAndTheModelTakesTheirNumber() {
        QFETCH(Setting, setting);
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(QByteArray, line);
        Bench bench;
        // Time is read from the bench's clock, the one the link's pause shows on. The check below
        // is a lower bound, since the exchange may take time of its own.
        const auto start = bench.clock.now();
        bench.commands.setSettingAsTyped(setting, text, value);
        QCOMPARE(bench.wire(), QList<QByteArray>{line});
        QCOMPARE(bench.configuration.setting(setting), value);
        // The command pause follows the exchange.
        QVERIFY(bench.clock.now() - start >= DeviceLink::kCommandPause);
    }

    // The count follows the typed rule, N2.5 on the wire and 2 in the model. The mask goes out in
    // decimal: 0x5a is 5 * 16 + 10 = 90, hence R90.
    void nodeCountAndMaskReachTheModel() {
        Bench bench;
        bench.commands.setNodeCountAsTyped(u"2.5", 2);
        bench.commands.setResponseMask(0x5a);
        QCOMPARE(bench.wire(), (QList<QByteArray>{"N2.5", "R90"}));
        QCOMPARE(bench.configuration.nodeCount(), 2);
        QCOMPARE(bench.configuration.responseMask(), 0x5a);
    }

    // Node 12 is the highest one here that a goto reaches. The row with node 15 and a silent board
    // shows that the number is judged first: the answer is NoSuchNode and not Unanswered.
    void nodesWithoutAGotoAreToldApartFromASilentBoard_data() {
        QTest::addColumn<int>("node");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("home") << 0 << false << Outcome::Answered;
        QTest::newRow("last alarm node") << 12 << false << Outcome::Answered;
        QTest::newRow("home, silent board") << 0 << true << Outcome::Unanswered;
        QTest::newRow("sweep end") << 13 << false << Outcome::NoSuchNode;
        QTest::newRow("position marker, silent board") << 15 << true << Outcome::NoSuchNode;
        QTest::newRow("negative") << -1 << false << Outcome::NoSuchNode;
    }
    void nodesWithoutAGotoAreToldApartFromASilentBoard() {
        QFETCH(int, node);
        QFETCH(bool, silent);
        QFETCH(Outcome, outcome);
        // Both callers must get the same outcome. The bench is made anew inside the loop, or the
        // first caller's line would be counted for the second.
        for (const bool remote : {false, true}) {
            Bench bench;
            bench.board.setSilent(silent);
            // The mode is set on the model and not by a command, which would put a line of its own
            // on the wire and spoil the count below.
            bench.configuration.setMode(0); // from outside, the head moves only in a known mode
            // The operator's plain Outcome is wrapped with an empty refusal so that one set of
            // checks serves both callers.
            const HeadCommands::RemoteOutcome got =
                remote ? bench.commands.remoteGoToNode(node)
                       : HeadCommands::RemoteOutcome{bench.commands.goToNode(node), {}};
            QCOMPARE(got.outcome, outcome);
            QVERIFY(!got.refusal);
            // A silent board still gets its one line. Only a node without a goto sends nothing.
            QCOMPARE(bench.wire().size(), outcome == Outcome::NoSuchNode ? 0 : 1);
        }
    }

    // Map points count pan from the opposite side to the board: pan 40 is sent as 255 - 40 = 215,
    // while tilt 60 goes out unchanged. The session state keeps the map's own point.
    void jogMovesTheHeadAndTeachingStoresTheNode() {
        Bench bench;
        bench.commands.jogTo({40, 60});
        QCOMPARE(bench.state.headPosition(), QPoint(40, 60));
        QCOMPARE(bench.wire(), (QList<QByteArray>{"A215", "B60"}));
        bench.board.clearReceivedLines();
        bench.commands.teachNode(3, {100, 50});
        // Only the last line is compared, so the test does not fix what the teach sends before
        // storing. The model takes the node as a map point, without the pan conversion.
        QCOMPARE(bench.wire().last(), QByteArray("P3"));
        QCOMPARE(bench.configuration.node(3), QPoint(100, 50));
    }

    void relaysWaitWhileADisplayOwnsThem() {
        Bench bench;
        QCOMPARE(bench.commands.remoteSwitchRelay(1, true).outcome, Outcome::Answered);
        QCOMPARE(bench.wire(), QList<QByteArray>{"C1"});
        bench.state.setAlarmClear(false);
        // With the display up, the remote command is refused with a reason, but the operator's
        // toggle is accepted without being sent: the wire still holds only C1 while the session's
        // relay 2 is on.
        const HeadCommands::RemoteOutcome remote = bench.commands.remoteSwitchRelay(2, true);
        QCOMPARE(remote.outcome, Outcome::Refused);
        QCOMPARE(remote.refusal, std::optional(Refusal::AlarmShown));
        QVERIFY(bench.commands.switchRelay(2, true));
        QCOMPARE(bench.wire(), QList<QByteArray>{"C1"});
        QVERIFY(bench.state.relay(2));
    }

    void commandsTheRuleForbidsSendAndChangeNothing_data() {
        QTest::addColumn<Call>("call");
        QTest::addColumn<Forbidding>("forbidding");
        QTest::addColumn<int>(
            "refusal"); // what a command from outside is told; -1 for the operator
        // The reason travels as an int so that -1 can stand for "no reason given". Rows for remote
        // calls pass the expected Refusal, converted.
        const auto row = [](const char* name, Call call, Forbidding forbidding, int refusal = -1) {
            QTest::newRow(name) << call << forbidding << refusal;
        };
        row("mode while setup is open", Call::Mode, Forbidding::SetupOpen);
        row("mode after a failed download", Call::Mode, Forbidding::DownloadFailed);
        row("speed in Stepping Action", Call::Speed, Forbidding::SteppingAction);
        row("speed after a failed download", Call::Speed, Forbidding::DownloadFailed);
        row("responses once Sweeping Motion is chosen", Call::Mask, Forbidding::SweepingMotion);
        row("node count while setup is open", Call::NodeCount, Forbidding::SetupOpen);
        row("relay in Stepping Action", Call::Relay, Forbidding::SteppingAction);
        row("goto in Sweeping Motion", Call::Goto, Forbidding::SweepingMotion);
        row("goto while an alarm shows", Call::Goto, Forbidding::AlarmShown);
        row("jog in Stepping Action", Call::Jog, Forbidding::SteppingAction);
        row("drive while an alarm shows", Call::Drive, Forbidding::AlarmShown);
        row("teach in Sweeping Motion", Call::Teach, Forbidding::SweepingMotion);
        row("remote mode while setup is open", Call::RemoteMode, Forbidding::SetupOpen,
            int(Refusal::SetupOpen));
        row("remote mode during a drag", Call::RemoteMode, Forbidding::Dragging,
            int(Refusal::OperatorDragging));
        row("remote mode after a failed download", Call::RemoteMode, Forbidding::DownloadFailed,
            int(Refusal::StateUnknown));
        row("remote relay in Stepping Action", Call::RemoteRelay, Forbidding::SteppingAction,
            int(Refusal::HeadRunByBoard));
        row("remote relay while an alarm shows", Call::RemoteRelay, Forbidding::AlarmShown,
            int(Refusal::AlarmShown));
        row("remote goto, mode not known", Call::RemoteGoto, Forbidding::ModeUnknown,
            int(Refusal::ModeUnknown));
        row("remote goto while an alarm shows", Call::RemoteGoto, Forbidding::AlarmShown,
            int(Refusal::AlarmShown));
    }
    // The test has two halves. First the call must be refused and leave wire, model and state
    // untouched; then the same call must go out on an unhindered bench. Without the second half, a
    // call turned down for some unrelated cause would pass as well.
    void commandsTheRuleForbidsSendAndChangeNothing() {
        QFETCH(Call, call);
        QFETCH(Forbidding, forbidding);
        QFETCH(int, refusal);
        Bench bench;
        forbid(bench, forbidding);
        // The snapshot is taken after forbid(), which changes the mode itself. Taken earlier, it
        // would differ from the end state although the refused call did nothing.
        const BoardConfiguration before = bench.configuration.values();
        const int modeBefore = bench.state.mode();
        const auto relaysBefore = bench.state.relays();
        const bool headKnownBefore = bench.state.isHeadPositionKnown();
        // Drops the mode command forbid() may have sent, so that an empty wire below speaks for
        // the call alone.
        bench.board.clearReceivedLines();

        const Attempt attempt = perform(bench, call);
        QVERIFY(attempt.refused);
        QCOMPARE(attempt.refusal, refusal < 0 ? std::nullopt : std::optional(Refusal(refusal)));
        QVERIFY(bench.wire().isEmpty());
        QCOMPARE(bench.configuration.values(), before);
        QCOMPARE(bench.state.mode(), modeBefore);
        QCOMPARE(bench.state.relays(), relaysBefore);
        QCOMPARE(bench.state.isHeadPositionKnown(), headKnownBefore);

        // The same command in Direct Control, nothing else holding it, goes to the board.
        Bench free;
        // Mode 0 makes the remote goto possible too, which needs a known mode. Its own M0 is
        // cleared, so any line found afterwards comes from the call.
        free.commands.chooseMode(0);
        free.board.clearReceivedLines();
        QVERIFY(!perform(free, call).refused);
        QVERIFY(!free.wire().isEmpty());
    }

    void aSequenceSendsWhatItsInputsShowWhateverTheOperatorMayDo() {
        Bench bench;
        bench.configuration.setMode(1);
        {
            // The sequence lasts as long as this object, which is why it has a name and a block of
            // its own. While it lives, the speed is taken in mode 1, where the operator is
            // otherwise refused.
            const HeadCommands::Sequence upload(bench.commands,
                                                HeadCommands::Activity::SendingSettingsFile);
            QVERIFY(bench.commands.setSettingAsTyped(Setting::PanSpeed, u"20", 20));
            QCOMPARE(bench.commands.chooseMode(0), Outcome::Answered);
            QCOMPARE(bench.commands.chooseMode(1), Outcome::Answered);
        }
        QCOMPARE(bench.wire(), (QList<QByteArray>{"S20", "M0", "M1"}));
        // The sequence ended with the block and left mode 1 chosen, so the rule applies again: 30
        // is refused and the 20 sent before stays.
        QVERIFY(!bench.commands.setSettingAsTyped(Setting::PanSpeed, u"30", 30));
        QCOMPARE(bench.configuration.setting(Setting::PanSpeed), 20);
        // Nor does a sequence lift the rule for commands from outside the window.
        const HeadCommands::Sequence download(bench.commands,
                                              HeadCommands::Activity::ReadingBoardState);
        // Mode 1 still holds and the open sequence makes no difference to a remote caller. The
        // count below stays at the three lines of the upload.
        QCOMPARE(bench.commands.remoteSwitchRelay(1, true).refusal,
                 std::optional(Refusal::HeadRunByBoard));
        QCOMPARE(bench.wire().size(), 3);
    }
};

// Runs without a GUI application, so no display is needed. The .moc include that follows supplies
// the meta-object code for the Q_OBJECT class defined in this source file.
QTEST_GUILESS_MAIN(TestHeadCommands)
#include "tst_headcommands.moc"
