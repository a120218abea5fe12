// The configuration model's rules: ranges, bounds, the limit rule, change signals only on a real
// change, and the conversion from the board's state record.

#include "link/StateRecord.h"
#include "session/HeadConfiguration.h"

#include <QSignalSpy>
#include <QtTest>

using Setting = HeadConfiguration::Setting;

// Works on the model alone, with no board or link. Each test makes a new HeadConfiguration, so
// expected values start from its defaults, and signal counts come from spies attached at a chosen
// moment.
class TestHeadConfiguration : public QObject {
    Q_OBJECT

private slots:
    // The accepted range is -1 to 2, with the nearest value on each side refused. Mode 1 has no
    // row because the test starts from it, and setting it again would not be a change.
    void modeTakesOnlyNoModeAndTheThreeModes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("taken");
        QTest::newRow("no mode") << -1 << true;
        QTest::newRow("Direct Control") << 0 << true;
        QTest::newRow("Sweeping Motion") << 2 << true;
        QTest::newRow("below") << -2 << false;
        QTest::newRow("above") << 3 << false;
    }
    void modeTakesOnlyNoModeAndTheThreeModes() {
        QFETCH(int, mode);
        QFETCH(bool, taken);
        HeadConfiguration configuration;
        // Starting from 1 gives a refused mode something to leave in place and makes each accepted
        // row a real change. The spy is attached afterwards, so this first change is not counted.
        configuration.setMode(1);
        QSignalSpy changes(&configuration, &HeadConfiguration::modeChanged);
        QCOMPARE(configuration.setMode(mode), taken);
        QCOMPARE(configuration.mode(), taken ? mode : 1);
        QCOMPARE(changes.size(), taken ? 1 : 0);
    }

    // Out-of-range settings are moved to the nearest bound and not refused, unlike modes. Both
    // ends matter: speeds may go down to 0, dwell only to 1, and the upper bound is 255, so 5000
    // is held as 255.
    void settingsAreHeldToTheInputsBounds_data() {
        QTest::addColumn<Setting>("setting");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("held");
        QTest::newRow("pan 0") << Setting::PanSpeed << 0 << 0;
        QTest::newRow("pan -5") << Setting::PanSpeed << -5 << 0;
        QTest::newRow("tilt 300") << Setting::TiltSpeed << 300 << 255;
        QTest::newRow("dwell 0") << Setting::Dwell << 0 << 1;
        QTest::newRow("dwell 1") << Setting::Dwell << 1 << 1;
        QTest::newRow("dwell 5000") << Setting::Dwell << 5000 << 255;
    }
    void settingsAreHeldToTheInputsBounds() {
        QFETCH(Setting, setting);
        QFETCH(int, value);
        QFETCH(int, held);
        HeadConfiguration configuration;
        QCOMPARE(configuration.setting(setting), HeadConfiguration::kStartSpeed);
        configuration.setSetting(setting, value);
        QCOMPARE(configuration.setting(setting), held);
        // The other two settings must keep their start value, which would catch a value stored
        // under the wrong setting.
        for (const Setting other : {Setting::PanSpeed, Setting::TiltSpeed, Setting::Dwell}) {
            if (other != setting)
                QCOMPARE(configuration.setting(other), HeadConfiguration::kStartSpeed);
        }
    }

    void signalsFireOnlyOnARealChange() {
        HeadConfiguration configuration;
        QSignalSpy settings(&configuration, &HeadConfiguration::settingChanged);
        QSignalSpy masks(&configuration, &HeadConfiguration::responseMaskChanged);
        QSignalSpy counts(&configuration, &HeadConfiguration::nodeCountChanged);
        QSignalSpy nodes(&configuration, &HeadConfiguration::nodeChanged);
        QSignalSpy working(&configuration, &HeadConfiguration::workingLimitsChanged);
        // The second round repeats the same values and must stay silent, so each spy ends at one
        // signal although every setter ran at least twice.
        for (int twice = 0; twice < 2; ++twice) {
            // The comparison is made on the held value: 300 becomes 255, and the 255 that follows
            // is no change. The signal carries 255 too, not the 300 asked for.
            configuration.setSetting(Setting::Dwell, 300);
            configuration.setSetting(Setting::Dwell, 255); // the same once held
            configuration.setResponseMask(0x5a);
            configuration.setNodeCount(4);
            configuration.setNode(3, {10, 20});
            configuration.setWorkingLimits({1, 2, 3, 4});
        }
        // A value equal to the default is no change either, even if the setting was never set
        // before. The node count differs in this, as the next test shows.
        configuration.setSetting(Setting::PanSpeed, HeadConfiguration::kStartSpeed);
        QCOMPARE(settings.size(), 1);
        QCOMPARE(settings[0][1].toInt(), 255);
        QCOMPARE(masks.size(), 1);
        QCOMPARE(counts.size(), 1);
        QCOMPARE(nodes.size(), 1);
        QCOMPARE(nodes[0][0].toInt(), 3);
        QCOMPARE(working.size(), 1);
    }

    // Until a board or a file gives a count there is none (read as 0): the first count taken is
    // a change even when it is 0, so that its views show it.
    void theFirstNodeCountTakenIsAChangeEvenWhenZero() {
        HeadConfiguration configuration;
        QSignalSpy counts(&configuration, &HeadConfiguration::nodeCountChanged);
        QCOMPARE(configuration.nodeCount(), 0);
        // The reading is 0 before and after this call, yet it must signal, since a count is now
        // known. The second call repeats a known count and stays silent.
        configuration.setNodeCount(0);
        configuration.setNodeCount(0);
        QCOMPARE(counts.size(), 1);
        QCOMPARE(counts[0][0].toInt(), 0);
        QCOMPARE(configuration.values().nodeCount, 0);
    }

    // Indexes 0 to 14 can be set, and both coordinates run from 0 to 255 inclusive. Points outside
    // are refused and not moved to the edge, as settings are.
    void nodesOutsideTheMapOrTheTableAreRefused_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("taken");
        QTest::newRow("home at the corner") << 0 << QPoint(0, 0) << true;
        QTest::newRow("sweep end at the far corner") << 14 << QPoint(255, 255) << true;
        QTest::newRow("position marker") << 15 << QPoint(1, 1) << false;
        QTest::newRow("negative index") << -1 << QPoint(1, 1) << false;
        QTest::newRow("pan 256") << 2 << QPoint(256, 1) << false;
        QTest::newRow("tilt -1") << 2 << QPoint(1, -1) << false;
    }
    void nodesOutsideTheMapOrTheTableAreRefused() {
        QFETCH(int, index);
        QFETCH(QPoint, point);
        QFETCH(bool, taken);
        HeadConfiguration configuration;
        QCOMPARE(configuration.setNode(index, point), taken);
        // All nodes are compared and not just the one addressed, so neither a refused point nor an
        // accepted one may disturb a neighbour.
        for (int node = 0; node < HeadConfiguration::kNodes; ++node)
            QCOMPARE(configuration.node(node),
                     taken && node == index ? point : HeadConfiguration::kStartNodes[node]);
    }

    // A mask and a count are kept as a settings file gives them, so that Save writes again what
    // Open read; only what no file line can hold is refused.
    void masksAndCountsNoFileCanHoldAreRefused_data() {
        QTest::addColumn<bool>("mask"); // else the node count
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("taken");
        QTest::newRow("mask 0") << true << 0 << true;
        QTest::newRow("mask 300, beyond eight bits") << true << 300 << true;
        QTest::newRow("mask -1") << true << -1 << true;
        // The limits are those of a signed 16-bit number, -32768 to 32767, and this is the first
        // value above them. The row with -32769 is the first below. Values inside are kept even
        // where they make no sense as a mask or count, such as -1 or 12.
        QTest::newRow("mask 32768") << true << 32768 << false;
        QTest::newRow("count never set") << false << 0 << true;
        QTest::newRow("count 8") << false << 8 << true;
        QTest::newRow("count 12, not settable") << false << 12 << true;
        QTest::newRow("count -32769") << false << -32769 << false;
    }
    void masksAndCountsNoFileCanHoldAreRefused() {
        QFETCH(bool, mask);
        QFETCH(int, value);
        QFETCH(bool, taken);
        HeadConfiguration configuration;
        // No row uses 5, so an accepted value always differs from it and brings a second signal,
        // while a refused one leaves the count at the first.
        const int before = 5;
        // One body serves both setters: the mask column picks the signal here and the setter and
        // getter in the two lambdas below.
        QSignalSpy changes(&configuration, mask ? &HeadConfiguration::responseMaskChanged
                                                : &HeadConfiguration::nodeCountChanged);
        const auto set = [&](int v) {
            return mask ? configuration.setResponseMask(v) : configuration.setNodeCount(v);
        };
        const auto held = [&] {
            return mask ? configuration.responseMask() : configuration.nodeCount();
        };
        QVERIFY(set(before));
        QCOMPARE(set(value), taken);
        QCOMPARE(held(), taken ? value : before);
        QCOMPARE(changes.size(), taken ? 2 : 1);
    }

    // An empty problem text means the limits are usable. A minimum may equal its maximum; a
    // minimum above its maximum or a value outside 0..255 is refused with a message naming the
    // axis and the number.
    void onlyLimitsThatKeepTheRuleAreCommitted_data() {
        QTest::addColumn<ServoLimits>("working");
        QTest::addColumn<QString>("problem");
        QTest::newRow("usable") << ServoLimits{30, 220, 30, 220} << QString();
        QTest::newRow("min equal to max") << ServoLimits{40, 40, 0, 255} << QString();
        QTest::newRow("pan min above max")
            << ServoLimits{40, 20, 30, 220} << "The pan minimum 40 is above the pan maximum 20.";
        QTest::newRow("tilt max beyond the range")
            << ServoLimits{30, 220, 30, 400} << "The tilt maximum 400 is outside 0..255.";
    }
    void onlyLimitsThatKeepTheRuleAreCommitted() {
        QFETCH(ServoLimits, working);
        QFETCH(QString, problem);
        HeadConfiguration configuration;
        const ServoLimits before{10, 200, 10, 200};
        // Gives the committed limits a known value that a refused commit must leave alone. It
        // precedes the spy, so only commitLimits() is counted.
        configuration.takeSetupLimits(before);
        QSignalSpy committed(&configuration, &HeadConfiguration::committedLimitsChanged);
        // Working limits are taken even when they break the rule, which is checked only on commit.
        // They also survive a refused commit, as tested below, while values() reports the
        // committed ones.
        configuration.setWorkingLimits(working);
        QCOMPARE(configuration.limitProblem(), problem);
        QCOMPARE(configuration.commitLimits(), problem);
        QCOMPARE(configuration.committedLimits(), problem.isEmpty() ? working : before);
        QCOMPARE(configuration.workingLimits(), working);
        QCOMPARE(committed.size(), problem.isEmpty() ? 1 : 0);
        QCOMPARE(configuration.values().limits, configuration.committedLimits());
    }

    void stateRecordGivesEverythingButTheLimits() {
        StateRecord record;
        record.mode = 1;
        record.panSpeed = 0;
        record.dwell = 0; // below the dwell input's bound
        record.responseMask = 0x5a;
        record.nodeCount = 3;
        record.tiltSpeed = 200;
        // Each node gets its own pan and tilt, so a swapped index or axis would show. Node 2
        // becomes {20, 10}.
        for (int k = 0; k < StateRecord::kStoredNodes; ++k)
            record.nodes[k] = {10 * k, 5 * k};
        // The record keeps the sweep ends apart from the stored nodes; the model places them at
        // indexes 13 and 14.
        record.sweepEnds = {StateRecord::BoardPoint{1, 2}, StateRecord::BoardPoint{250, 251}};
        HeadConfiguration configuration;
        // The record holds no limits, so these must come through both calls unchanged.
        configuration.takeSetupLimits({30, 220, 30, 220});
        QSignalSpy replaced(&configuration, &HeadConfiguration::replaced);
        configuration.takeStateRecord(record);
        configuration.takeStateRecord(record);
        // Views are told twice although the second record changed nothing.
        QCOMPARE(replaced.size(), 2);
        const BoardConfiguration values = configuration.values();
        QCOMPARE(values.mode, 1);
        QCOMPARE(values.panSpeed, 0);
        QCOMPARE(values.dwell, 1);
        QCOMPARE(values.tiltSpeed, 200);
        QCOMPARE(values.nodeCount, 3);
        QCOMPARE(values.nodes[2], QPoint(255 - 20, 10)); // pan counted left to right on the map
        // The sweep ends get the same pan conversion as the other nodes: 1 becomes 254, and 250
        // becomes 5 in the next line. Tilt is copied as it is.
        QCOMPARE(values.nodes[13], QPoint(255 - 1, 2));
        QCOMPARE(values.nodes[14], QPoint(255 - 250, 251));
        QCOMPARE(values.limits, (ServoLimits{30, 220, 30, 220}));
        // 0x5a = 0101 1010: inputs 1 and 2 switch relay 2, inputs 3 and 4 relay 1.
        for (int input = 1; input <= 4; ++input) {
            // Each input owns two bits, input 1 the lowest pair, with relay 1 in the lower bit and
            // relay 2 in the upper. In 0x5a the pairs from the low end are 10, 10, 01, 01.
            QCOMPARE(configuration.responds(input, 1), input >= 3);
            QCOMPARE(configuration.responds(input, 2), input <= 2);
        }
    }
};

QTEST_GUILESS_MAIN(TestHeadConfiguration)
#include "tst_headconfiguration.moc"
