// The session's one sender of commands: what each command puts on the wire, and what the session
// state and the configuration model take from it (and when they take nothing).

#include "FakeSerialPort.h"
#include "link/DeviceLink.h"
#include "platform/VirtualClock.h"
#include "session/AlarmPoll.h"
#include "session/BoardSession.h"
#include "session/HeadCommands.h"
#include "session/HeadConfiguration.h"
#include "session/OperatingState.h"
#include "sim/BoardModel.h"

#include <QtTest>

namespace {

using Setting = HeadConfiguration::Setting;
using ModeTaking = HeadCommands::ModeTaking;

// The link to the simulated board on its device and the session around it, in virtual time.
struct Bench {
    BoardModel board;
    VirtualClock clock;
    FakeSerialPort port{board, clock};
    // The session as the programs assemble it.
    BoardSession session{port, clock};
    DeviceLink& link = session.link();
    OperatingState& state = session.state();
    HeadConfiguration& configuration = session.configuration();
    AlarmPoll& poll = session.alarmPoll();
    HeadCommands& commands = session.commands();

    Bench() {
        port.setDevice(QStringLiteral("/dev/ttyS0"));
        port.open();
    }
    QList<QByteArray> wire() const { return board.receivedLines(); }
};

} // namespace

class TestHeadCommands : public QObject {
    Q_OBJECT

private slots:
    void modeIsTakenFromASilentBoardOnlyForTheOperator_data() {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<ModeTaking>("taking");
        QTest::addColumn<bool>("taken");
        QTest::newRow("operator, answering board") << false << ModeTaking::Always << true;
        QTest::newRow("operator, silent board") << true << ModeTaking::Always << true;
        QTest::newRow("remote, answering board") << false << ModeTaking::WhenAnswered << true;
        QTest::newRow("remote, silent board") << true << ModeTaking::WhenAnswered << false;
    }
    void modeIsTakenFromASilentBoardOnlyForTheOperator() {
        QFETCH(bool, silent);
        QFETCH(ModeTaking, taking);
        QFETCH(bool, taken);
        Bench bench;
        bench.board.setSilent(silent);
        QCOMPARE(bench.commands.chooseMode(2, taking), !silent);
        QCOMPARE(bench.wire(), QList<QByteArray>{"M2"});
        QCOMPARE(bench.state.mode(), taken ? 2 : OperatingState::kNoMode);
        QCOMPARE(bench.configuration.mode(), taken ? 2 : HeadConfiguration::kNoMode);
    }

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
        const auto start = bench.clock.now();
        bench.commands.setSettingAsTyped(setting, text, value);
        QCOMPARE(bench.wire(), QList<QByteArray>{line});
        QCOMPARE(bench.configuration.setting(setting), value);
        // The command pause follows the exchange.
        QVERIFY(bench.clock.now() - start >= DeviceLink::kCommandPause);
    }

    void nodeCountAndMaskReachTheModel() {
        Bench bench;
        bench.commands.setNodeCountAsTyped(u"2.5", 2);
        bench.commands.setResponseMask(0x5a);
        QCOMPARE(bench.wire(), (QList<QByteArray>{"N2.5", "R90"}));
        QCOMPARE(bench.configuration.nodeCount(), 2);
        QCOMPARE(bench.configuration.responseMask(), 0x5a);
    }

    void nodesWithoutAGotoAreRefusedWithoutSending_data() {
        QTest::addColumn<int>("node");
        QTest::addColumn<bool>("sent");
        QTest::newRow("home") << 0 << true;
        QTest::newRow("last alarm node") << 12 << true;
        QTest::newRow("sweep end") << 13 << false;
        QTest::newRow("position marker") << 15 << false;
        QTest::newRow("negative") << -1 << false;
    }
    void nodesWithoutAGotoAreRefusedWithoutSending() {
        QFETCH(int, node);
        QFETCH(bool, sent);
        Bench bench;
        QCOMPARE(bench.commands.goToNode(node), sent);
        QCOMPARE(bench.wire().size(), sent ? 1 : 0);
    }

    void jogMovesTheHeadAndTeachingStoresTheNode() {
        Bench bench;
        bench.commands.jogTo({40, 60});
        QCOMPARE(bench.state.headPosition(), QPoint(40, 60));
        QCOMPARE(bench.wire(), (QList<QByteArray>{"A215", "B60"}));
        bench.board.clearReceivedLines();
        bench.commands.teachNode(3, {100, 50});
        QCOMPARE(bench.wire().last(), QByteArray("P3"));
        QCOMPARE(bench.configuration.node(3), QPoint(100, 50));
    }

    void relaysWaitWhileADisplayOwnsThem() {
        Bench bench;
        QVERIFY(bench.commands.sendRelay(1, true));
        QCOMPARE(bench.wire(), QList<QByteArray>{"C1"});
        bench.state.setAlarmClear(false);
        QVERIFY(!bench.commands.sendRelay(2, true));
        bench.commands.switchRelay(2, true);
        QCOMPARE(bench.wire(), QList<QByteArray>{"C1"});
        QVERIFY(bench.state.relay(2));
    }
};

QTEST_GUILESS_MAIN(TestHeadCommands)
#include "tst_headcommands.moc"
