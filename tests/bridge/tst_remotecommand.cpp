// Commands from the broker: which messages are commands and what they ask, the topics that are
// none, refusals that show what was sent without letting it through raw, and the bounded queue
// that carries them from the network thread.

#include "bridge/CommandQueue.h"
#include "bridge/PrintableText.h"
#include "bridge/RemoteCommand.h"

#include <QtTest>
#include <atomic>
#include <thread>

// Needed for the "command" column, whose values pass through a QVariant on their way to QFETCH.
Q_DECLARE_METATYPE(RemoteCommand)

class TestRemoteCommand : public QObject {
    Q_OBJECT

private slots:
    // Topics are given without the bridge's prefix and head name, as parse() takes them. The
    // members of a command are its kind, its number and, for a relay, whether it is switched on.
    void acceptedCommands_data() {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<RemoteCommand>("command");
        using Kind = RemoteCommand::Kind;
        QTest::newRow("home node") << "goto" << QByteArray("0") << RemoteCommand{Kind::GoToNode, 0};
        // Leading zeros do not make the number octal: "000012" is 12, not 10. Six digits is the
        // longest form taken, as the seven-digit row among the refusals shows.
        QTest::newRow("six digits with leading zeros")
            << "goto" << QByteArray("000012") << RemoteCommand{Kind::GoToNode, 12};
        QTest::newRow("last alarm node")
            << "goto" << QByteArray("12") << RemoteCommand{Kind::GoToNode, 12};
        // A fraction is taken only when it is zero, so "2.0" is node 2 while "2.5" is refused.
        QTest::newRow("a number entity's decimal")
            << "goto" << QByteArray("2.0") << RemoteCommand{Kind::GoToNode, 2};
        QTest::newRow("mode by name")
            << "mode/set" << QByteArray("Sweeping Motion") << RemoteCommand{Kind::SetMode, 2};
        QTest::newRow("mode by number")
            << "mode/set" << QByteArray("1") << RemoteCommand{Kind::SetMode, 1};
        // The relay's number comes from the middle level of the topic and the state from the
        // payload.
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
        // Must come before std::get, which throws if the variant holds a refusal or nothing.
        // QVERIFY leaves the test on failure.
        QVERIFY(std::holds_alternative<RemoteCommand>(parsed));
        QCOMPARE(std::get<RemoteCommand>(parsed), command);
    }

    void nearMissesAreRefusedWithWhatWasSentEscaped_data() {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("reason");
        // The ending shared by all goto refusals; the rows put the command and the escaped payload
        // in front of it.
        const QString node = QStringLiteral(": a stored node is a whole number from 0 to 12");
        const QString modes = QStringLiteral(": the modes are 0 (Direct Control), 1 (Stepping "
                                             "Action) and 2 (Sweeping Motion)");
        // In a regular expression "$" also matches just before a final line break, so a check
        // ending in it would take this as node 3.
        QTest::newRow("line break after the node")
            << "goto" << QByteArray("3\n") << "goto \"3\\n\"" + node;
        QTest::newRow("carriage return after the node")
            << "goto" << QByteArray("3\r\n") << "goto \"3\\r\\n\"" + node;
        // The payload is not trimmed before it is judged.
        QTest::newRow("space before the node")
            << "goto" << QByteArray(" 3") << "goto \" 3\"" + node;
        QTest::newRow("line break after the mode number")
            << "mode/set" << QByteArray("1\n") << "mode \"1\\n\"" + modes;
        QTest::newRow("line break after the mode name")
            << "mode/set" << QByteArray("Sweeping Motion\n")
            << "mode \"Sweeping Motion\\n\"" + modes;
        // The escape byte and the bell are written as hex, while the printable "[2J" between them
        // stays readable. A terminal showing the reason therefore does not act on it.
        QTest::newRow("terminal control sequence")
            << "goto" << QByteArray("\x1b[2J\x07") << "goto \"\\x1b[2J\\x07\"" + node;
        // 0xff never occurs in UTF-8 and 0xc3 starts a character that is not finished, so each
        // byte is shown by itself.
        QTest::newRow("bytes that are not UTF-8")
            << "goto" << QByteArray("\xff\xc3") << "goto \"\\xff\\xc3\"" + node;
        // Both are escaped because the payload is shown between quotes, where a bare quote would
        // look like its end.
        QTest::newRow("quote and backslash")
            << "goto" << QByteArray("\"\\") << "goto \"\\\"\\\\\"" + node;
        QTest::newRow("letters of another script stay")
            << "goto" << QByteArray("drei \xc3\xa9")
            << QString::fromUtf8("goto \"drei \xc3\xa9\"") + node;
        // These three bytes are valid UTF-8 for U+202E, which reverses the order of the text shown
        // after it. Being valid is not enough to be shown raw.
        QTest::newRow("invisible direction override")
            << "goto" << QByteArray("\xe2\x80\xae") << "goto \"\\xe2\\x80\\xae\"" + node;
        // An empty level still has the shape of a relay command, so it is refused with a reason,
        // unlike "relay/set", which is no command at all.
        QTest::newRow("empty relay level")
            << "relay//set" << QByteArray("ON") << "relay : the relays are 1 and 2";
        QTest::newRow("seven digits")
            << "goto" << QByteArray("0000001") << "goto \"0000001\"" + node;
        QTest::newRow("sign") << "goto" << QByteArray("+3") << "goto \"+3\"" + node;
        // Never rounded to another node: 0.4 would send the head home.
        QTest::newRow("fraction below one") << "goto" << QByteArray("0.4") << "goto \"0.4\"" + node;
        QTest::newRow("half") << "goto" << QByteArray("2.5") << "goto \"2.5\"" + node;
        // A point needs digits on both sides; this row and the next leave out one side each.
        QTest::newRow("point without a fraction")
            << "goto" << QByteArray("2.") << "goto \"2.\"" + node;
        QTest::newRow("fraction without a whole")
            << "goto" << QByteArray(".0") << "goto \".0\"" + node;
        // The level comes from the topic and is escaped like a payload, though shown without
        // quotes.
        QTest::newRow("control byte in the relay's level")
            << "relay/\x07/set" << QByteArray("ON") << "relay \\x07: the relays are 1 and 2";
    }

    void nearMissesAreRefusedWithWhatWasSentEscaped() {
        QFETCH(QString, topic);
        QFETCH(QByteArray, payload);
        QFETCH(QString, reason);
        const auto parsed = RemoteCommand::parse(topic, payload);
        // Yields null unless parse() returned a refusal, so the check below must precede any use
        // of it.
        const auto* refusal = std::get_if<RemoteCommand::Refusal>(&parsed);
        QVERIFY(refusal);
        QCOMPARE(refusal->reason, reason);
    }

    void everyCommandFitsTheLongestPayload() {
        qsizetype longest = 0;
        for (int mode = 0; mode <= RemoteCommand::kLastMode; ++mode)
            longest = std::max(longest, RemoteCommand::modeName(mode).toUtf8().size());
        // Equality, not an upper bound: renaming the longest mode means changing the constant too.
        // With the names used here it is 15 bytes, as in "Sweeping Motion".
        QCOMPARE(longest, RemoteCommand::kLongestPayload);
        QVERIFY(std::holds_alternative<RemoteCommand>(
            RemoteCommand::parse(QStringLiteral("mode/set"), RemoteCommand::modeName(2).toUtf8())));
    }

    void statesAndUnknownTopicsAreNoCommands() {
        // The payload "ON" would suit a relay, so the topic alone decides. The last entry shows
        // that a line break after "set" is not overlooked.
        for (const char* topic : {"relay/1", "mode", "alarm/2", "availability", "refused", "x",
                                  "relay/set", "relay/1/2/set", "relay/1/set/x", "relay/1/set\n"})
            QVERIFY(std::holds_alternative<std::monostate>(
                RemoteCommand::parse(QLatin1StringView(topic), "ON")));
    }

    void aLongPayloadIsCutShortInItsRefusal() {
        const auto parsed = RemoteCommand::parse(QStringLiteral("goto"), QByteArray(5000, 'x'));
        const auto* refusal = std::get_if<RemoteCommand::Refusal>(&parsed);
        QVERIFY(refusal);
        // The payload appears only by its first 32 bytes, which leaves the reason near 90
        // characters, most of them the fixed text. With line breaks each byte takes two
        // characters, hence 32 * 2 + 3 below.
        QVERIFY(refusal->reason.size() < 120);
        // Escaped bytes count as the bytes they stand for: the cut stays as short.
        QCOMPARE(escapedForDisplay(QByteArray(5000, '\n')).size(), 32 * 2 + 3);
    }

    void aFullQueueRefusesAtOnceAndTellsWhenItWasEmpty() {
        CommandQueue queue(3);
        bool wasEmpty = false;
        // The flag tells whether the queue was empty before this push, so it is true for the first
        // message and false for the second.
        QVERIFY(queue.tryPush({QStringLiteral("t"), "1"}, &wasEmpty));
        QVERIFY(wasEmpty);
        QVERIFY(queue.tryPush({QStringLiteral("t"), "2"}, &wasEmpty));
        QVERIFY(!wasEmpty);
        QVERIFY(queue.tryPush({QStringLiteral("t"), "3"}));
        // The fourth message is turned away, not queued in place of an older one: the pops below
        // give 1, 2, 3 and 5.
        QVERIFY(!queue.tryPush({QStringLiteral("t"), "4"}));
        QCOMPARE(queue.size(), 3u);
        QCOMPARE(queue.pop()->payload, QByteArray("1"));
        QVERIFY(queue.tryPush({QStringLiteral("t"), "5"}));
        QCOMPARE(queue.pop()->payload, QByteArray("2"));
        QCOMPARE(queue.pop()->payload, QByteArray("3"));
        QCOMPARE(queue.pop()->payload, QByteArray("5"));
        // Popping an empty queue returns an empty optional at once instead of waiting.
        QVERIFY(!queue.pop());
    }

    void pushesFromAnotherThreadNeverExceedTheBound() {
        CommandQueue queue(16);
        // Both are written by the producer while this thread may read "done", so they are atomic.
        std::atomic<int> refused = 0;
        std::atomic<bool> done = false;
        std::thread producer([&] {
            for (int i = 0; i < 10000; ++i)
                if (!queue.tryPush({QStringLiteral("t"), QByteArray::number(i)}))
                    ++refused;
            // Set after the last push, so whoever sees it true can rely on no more messages
            // coming.
            done = true;
        });
        int taken = 0;
        std::size_t largest = 0;
        // "done" is read before the size. In the other order the queue could look empty, then
        // receive its last messages before "done" is read, and the loop would end with them
        // uncounted.
        while (!done || queue.size() > 0) {
            largest = std::max(largest, queue.size());
            if (queue.pop())
                ++taken;
        }
        // Comes before the checks because they can return early, and destroying a thread that was
        // not joined ends the program.
        producer.join();
        QVERIFY(largest <= 16);
        // At least one refusal shows that the bound was really reached in this run.
        QVERIFY(refused > 0);
        // Each of the 10000 pushes is either taken or refused, so a lost or doubled message breaks
        // the sum.
        QCOMPARE(taken + refused, 10000);
    }
};

QTEST_GUILESS_MAIN(TestRemoteCommand)
#include "tst_remotecommand.moc"
