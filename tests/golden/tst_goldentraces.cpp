// Golden wire traces: scripted operator sessions (start-up and download, teaching, a limit drag
// that pulls nodes, an alarm with relay responses, File > Open, File > Save, a silent board)
// must write to the board exactly the bytes, at exactly the virtual times, recorded in
// tests/golden/traces. A mismatch prints a line diff.
//
// Re-recording (only on purpose, with the reason in the commit message; never in CI):
//     ORVANE_RECORD_GOLDEN_TRACES=1 build/bin/tst_goldentraces
// rewrites the trace files in the source tree from the sessions as they run now.

#include "OperatorSession.h"
#include "WireTrace.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

QString tracePath(const QString& name) {
    // The macro has to expand to a string literal, as it is joined to the rest of the path at
    // compile time.
    return QStringLiteral(ORVANE_GOLDEN_TRACES "/%1.trace").arg(name);
}

// Runs `script` from start-up on and writes down everything the board was sent, what the
// operator was shown and the files saved, action by action.
QStringList traceOf(const QString& script) {
    OperatorSession session;
    SessionBench& bench = session.bench();
    QStringList trace;
    // These two counters live across calls of the lambda, so each call adds just the entries
    // logged since the last one and they land under the action that caused them. This relies on
    // both logs only growing.
    qsizetype writesShown = 0;
    qsizetype messagesShown = 0;
    const auto noteWhatHappened = [&] {
        const auto& writes = bench.port.writeLog();
        for (; writesShown < writes.size(); ++writesShown) {
            const FakeSerialPort::Write& write = writes[writesShown];
            trace << WireTrace::writeLine(write.at, write.bytes, write.delivered);
        }
        // Messages follow the writes of the same action, so the trace does not tell which of the
        // two came first within it.
        const auto& messages = bench.dialogs.messages;
        for (; messagesShown < messages.size(); ++messagesShown) {
            trace << QStringLiteral("! %1: %2")
                         .arg(messages[messagesShown].title,
                              WireTrace::escaped(messages[messagesShown].text.toUtf8()));
        }
    };
    // Whatever the port and the dialogs logged while the session was constructed is noted under
    // this heading, before the script's first action runs.
    trace << QStringLiteral("> start, COM1, Done");
    noteWhatHappened();
    const auto actions = fromScript(script);
    // A script that cannot be parsed gives this one line in place of the whole trace, start-up
    // included, so a comparison fails with a diff that names the cause.
    if (!actions)
        return {QStringLiteral("unreadable script")};
    for (const OperatorAction& action : *actions) {
        trace << QStringLiteral("> ") + action.toScriptLine();
        session.perform(action);
        noteWhatHappened();
        if (action.kind == OperatorAction::Kind::Save) {
            QFile saved(session.filePath(action.text));
            if (!saved.open(QIODevice::ReadOnly)) {
                trace << QStringLiteral("= %1 not written").arg(action.text);
                continue;
            }
            // Splitting at LF alone leaves a CR visible as \r, and a file that ends in LF gives a
            // last line of = "". Both line endings and the final newline are therefore part of the
            // trace.
            for (const QByteArray& line : saved.readAll().split('\n'))
                trace << QStringLiteral("= ") + WireTrace::escaped(line);
        }
    }
    return trace;
}

// Joins the values with commas inside one pair of quotes, as a single script argument: {2, 10}
// becomes "2,10".
QString settingsFile(const QList<int>& values) {
    QStringList lines;
    for (const int value : values)
        lines << QString::number(value);
    return QStringLiteral("\"%1\"").arg(lines.join(u','));
}

// Mode, pan speed, dwell, response mask, count, tilt speed, the 15 nodes, the four limits.
QString fullSettingsFile(int mode, int mask) {
    QList<int> values{mode, 20, 5, mask, 4, 30};
    // Arithmetic binds tighter than <<, so each pass appends two values: 20 and 235 for node 0,
    // 216 and 53 for node 14. With the six values before and the four after, the list has 40.
    for (int node = 0; node < 15; ++node)
        values << 20 + 14 * node << 235 - 13 * node;
    values << 220 << 30 << 210 << 40;
    return settingsFile(values);
}

} // namespace

class TestGoldenTraces : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the slot of the same name without _data once for each row. The name column also
    // picks the trace file, so renaming a row means renaming its file.
    void sessionWritesTheRecordedBytes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("script");
        QTest::newRow("startup") << "startup"
                                 << "poll\nsetup\ndone 1\npoll\nmode 0";
        QTest::newRow("teach") << "teach"
                               << "mode 0\ndrag 3 100 100\ndrag 0 200 40\ndrag 13 0 373\n"
                                  "pad 0 5\npad 3 3\npad 4 1\nkey 1 4\nkey 4 1\nrelay 1\nrelay 2\n"
                                  "nodes \"4\"\nnodes \"9\"\nmode 1\ndrag 3 150 150\nmode 2\n"
                                  "pad 0 2\nmode 0";
        // The nodes are dragged into place before the limits move, since a limit can only pull
        // nodes it meets. The last two actions set limits 0 and 1 to 0 and 373.
        QTest::newRow("limitpull") << "limitpull"
                                   << "mode 0\ndrag 3 60 100\ndrag 4 300 60\ndrag 5 150 300\n"
                                      "limit 0 100\nlimit 1 250\nlimit 2 200\nlimit 3 60\n"
                                      "limit 0 0\nlimit 1 373";
        QTest::newRow("alarm") << "alarm"
                               << "open " + fullSettingsFile(0, 4 | 8 | 64) +
                                      "\nrelay 2\npir 2 1\npoll\npoll\npir 4 1\npoll\npir 2 0\n"
                                      "pir 4 0\npoll\npoll\npoll\nbell 3\npoll\ntimer2\npoll\n"
                                      "poll\npir 1 1\npoll\npir 1 0\npoll";
        // Four files are opened in one session, so each meets the state left by the one before:
        // two full lists, the second with mode -1 and mask 0, then lists of just six and two
        // values.
        QTest::newRow("open") << "open"
                              << "open " + fullSettingsFile(1, 6) + "\nopen " +
                                     fullSettingsFile(-1, 0) + "\nopen " +
                                     settingsFile({0, 300, 1, 0, 1, 0}) + "\nopen \"2,10\"";
        // Each save adds the file's contents to the trace, so this row pins the saved format as
        // well as the wire bytes. The first file is reopened after other settings were loaded over
        // it.
        QTest::newRow("save") << "save"
                              << "mode 0\ndrag 3 100 100\nnodes \"5\"\nsave \"first.ovs\"\n"
                                 "open " +
                                     fullSettingsFile(2, 255) +
                                     "\nsave \"second.ovs\"\nreopen \"first.ovs\"";
        QTest::newRow("silent") << "silent"
                                << "board 0 \"silent\"\nmode 0\ndrag 3 100 100\npad 0 2\n"
                                   "poll\nsetup\ndone 1\nopen " +
                                       fullSettingsFile(0, 3) +
                                       "\nbell 1\ntimer2\nboard 0 \"return\"\nsetup\ndone 1";
    }

    void sessionWritesTheRecordedBytes() {
        QFETCH(QString, name);
        QFETCH(QString, script);
        const QStringList got = traceOf(script);
        QFile file(tracePath(name));
        // Only the exact value 1 records; unset or anything else compares. Recording returns
        // before the comparison, so such a run passes without checking the trace.
        if (qEnvironmentVariable("ORVANE_RECORD_GOLDEN_TRACES") == u"1") {
            QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate),
                     qPrintable(file.errorString()));
            // The newline added after the last line is what the reading side below strips again.
            file.write((got.join(u'\n') + u'\n').toUtf8());
            qInfo("recorded %s", qPrintable(file.fileName()));
            return;
        }
        QVERIFY2(file.open(QIODevice::ReadOnly),
                 qPrintable(QStringLiteral("%1: %2 (record with ORVANE_RECORD_GOLDEN_TRACES=1)")
                                .arg(file.fileName(), file.errorString())));
        QStringList expected = QString::fromUtf8(file.readAll()).split(u'\n');
        // Text ending in a newline splits into one empty entry too many, which the diff would show
        // as a removed line. An empty file ends up as an empty list, so every line of the session
        // shows as added.
        if (!expected.isEmpty() && expected.last().isEmpty())
            expected.removeLast();
        const QString difference = WireTrace::diff(expected, got);
        QVERIFY2(difference.isEmpty(),
                 qPrintable(QStringLiteral("%1 differs (- recorded, + now):\n%2")
                                .arg(file.fileName(), difference)));
    }

    // P1 against P2 is a tie in the table, so the removal comes out before the addition. The six
    // rows have changes at indexes 1, 2 and 5; their two-line contexts overlap, which is why a
    // single @@ header covers them all.
    void diffShowsTheChangedWriteWithItsContext() {
        const QStringList expected{"> a", "+1.000ms  \"P1\\r\"", "+2.000ms  \"Q\\r\"", "> b"};
        const QStringList got{"> a", "+1.000ms  \"P2\\r\"", "+2.000ms  \"Q\\r\"", "> b", "x"};
        QCOMPARE(WireTrace::diff(expected, got),
                 QStringLiteral("@@ expected line 1\n  > a\n- +1.000ms  \"P1\\r\"\n"
                                "+ +1.000ms  \"P2\\r\"\n  +2.000ms  \"Q\\r\"\n  > b\n+ x\n"));
        QVERIFY(WireTrace::diff(expected, expected).isEmpty());
    }

    void writesAreEscapedAndStamped() {
        // The first case takes in each branch of the escaping: plain characters, quote, backslash,
        // CR, LF, and a byte on either side of the printable range.
        QCOMPARE(
            WireTrace::writeLine(std::chrono::microseconds(1234500), "P\"1\\\r\n\x01\xff", true),
            QStringLiteral("+1234.500ms  \"P\\\"1\\\\\\r\\n\\x01\\xff\""));
        // 999 ns is cut off, not rounded, to 0 microseconds, hence +0.000ms.
        QCOMPARE(WireTrace::writeLine(std::chrono::nanoseconds(999), "Q\r", false),
                 QStringLiteral("+0.000ms  \"Q\\r\"  (port closed)"));
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc file has to be included after
// it for its meta-object code to be built.
QTEST_MAIN(TestGoldenTraces)
#include "tst_goldentraces.moc"
