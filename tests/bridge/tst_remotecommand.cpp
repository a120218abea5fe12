// Commands from the broker: which messages are commands and what they ask, the topics that are
// none, and the bounded queue that carries them from the network thread.

#include "bridge/CommandQueue.h"
#include "bridge/RemoteCommand.h"

#include <QtTest>
#include <atomic>
#include <thread>

Q_DECLARE_METATYPE(RemoteCommand)

class TestRemoteCommand : public QObject {
    Q_OBJECT

private slots:
    void acceptedCommands_data() {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<RemoteCommand>("command");
        using Kind = RemoteCommand::Kind;
        QTest::newRow("home node") << "goto" << QByteArray("0") << RemoteCommand{Kind::GoToNode, 0};
        QTest::newRow("last alarm node")
            << "goto" << QByteArray("12") << RemoteCommand{Kind::GoToNode, 12};
        QTest::newRow("mode by name")
            << "mode/set" << QByteArray("Sweeping Motion") << RemoteCommand{Kind::SetMode, 2};
        QTest::newRow("mode by number")
            << "mode/set" << QByteArray("1") << RemoteCommand{Kind::SetMode, 1};
        QTest::newRow("relay 2 on")
            << "relay/2/set" << QByteArray("ON") << RemoteCommand{Kind::SetRelay, 2, true};
        QTest::newRow("relay 1 off")
            << "relay/1/set" << QByteArray("OFF") << RemoteCommand{Kind::SetRelay, 1, false};
    }

    void acceptedCommands() {
        QFETCH(QString, topic);
        QFETCH(QByteArray, payload);
        QFETCH(RemoteCommand, command);
        const auto parsed = RemoteCommand::parse(topic, payload);
        QVERIFY(std::holds_alternative<RemoteCommand>(parsed));
        QCOMPARE(std::get<RemoteCommand>(parsed), command);
    }

    void statesAndUnknownTopicsAreNoCommands() {
        for (const char* topic : {"relay/1", "mode", "alarm/2", "availability", "refused", "x"})
            QVERIFY(std::holds_alternative<std::monostate>(
                RemoteCommand::parse(QLatin1StringView(topic), "ON")));
    }

    void aLongPayloadIsCutShortInItsRefusal() {
        const auto parsed = RemoteCommand::parse(QStringLiteral("goto"), QByteArray(5000, 'x'));
        const auto* refusal = std::get_if<RemoteCommand::Refusal>(&parsed);
        QVERIFY(refusal);
        QVERIFY(refusal->reason.size() < 120);
    }

    void aFullQueueRefusesAtOnceAndTellsWhenItWasEmpty() {
        CommandQueue queue(3);
        bool wasEmpty = false;
        QVERIFY(queue.tryPush({QStringLiteral("t"), "1"}, &wasEmpty));
        QVERIFY(wasEmpty);
        QVERIFY(queue.tryPush({QStringLiteral("t"), "2"}, &wasEmpty));
        QVERIFY(!wasEmpty);
        QVERIFY(queue.tryPush({QStringLiteral("t"), "3"}));
        QVERIFY(!queue.tryPush({QStringLiteral("t"), "4"}));
        QCOMPARE(queue.size(), 3u);
        QCOMPARE(queue.pop()->payload, QByteArray("1"));
        QVERIFY(queue.tryPush({QStringLiteral("t"), "5"}));
        QCOMPARE(queue.pop()->payload, QByteArray("2"));
        QCOMPARE(queue.pop()->payload, QByteArray("3"));
        QCOMPARE(queue.pop()->payload, QByteArray("5"));
        QVERIFY(!queue.pop());
    }

    void pushesFromAnotherThreadNeverExceedTheBound() {
        CommandQueue queue(16);
        std::atomic<int> refused = 0;
        std::atomic<bool> done = false;
        std::thread producer([&] {
            for (int i = 0; i < 10000; ++i)
                if (!queue.tryPush({QStringLiteral("t"), QByteArray::number(i)}))
                    ++refused;
            done = true;
        });
        int taken = 0;
        std::size_t largest = 0;
        while (!done || queue.size() > 0) {
            largest = std::max(largest, queue.size());
            if (queue.pop())
                ++taken;
        }
        producer.join();
        QVERIFY(largest <= 16);
        QVERIFY(refused > 0);
        QCOMPARE(taken + refused, 10000);
    }
};

QTEST_GUILESS_MAIN(TestRemoteCommand)
#include "tst_remotecommand.moc"
