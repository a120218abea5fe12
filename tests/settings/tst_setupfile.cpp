// setup.res: reading its five fields, taking its usable limits, writing its one line, and
// replacing it whole.

#include "settings/SettingsFile.h"
#include "settings/SetupFile.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

// Checks the way of setup.res from bytes to usable values and back. Parsing splits the text into
// up to five optional fields; loading turns them into a port and two pairs of limits and lists
// each limit it had to replace; writing puts the values back as one line. The file tests work on
// real files in a temporary folder that goes away with its object. SetupValues is declared as a
// metatype because the load test carries it in a data column.
Q_DECLARE_METATYPE(SetupValues)

class TestSetupFile : public QObject {
    Q_OBJECT

private slots:
    void splitsFieldsAtCommasAndLineEnds_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArrayList>("fields");
        QTest::newRow("worked example")
            << QByteArray("1,30,220,30,220\r\n") << QByteArrayList{"1", "30", "220", "30", "220"};
        // Blanks are dropped on both sides of a field, not only after a comma.
        QTest::newRow("blanks round fields")
            << QByteArray(" 3 , 4,5 ,6,  7\r\n") << QByteArrayList{"3", "4", "5", "6", "7"};
        // A CR LF pair ends one field, not two: no empty field appears between 1 and 2.
        QTest::newRow("fields on lines")
            << QByteArray("1\r\n2\n3,4,5") << QByteArrayList{"1", "2", "3", "4", "5"};
        QTest::newRow("a sixth field is not read")
            << QByteArray("1,2,3,4,5,6") << QByteArrayList{"1", "2", "3", "4", "5"};
        // The line end after 11 closes that field and opens no empty third one, so the remaining
        // three count as missing.
        QTest::newRow("ends early") << QByteArray("4,11\r\n") << QByteArrayList{"4", "11"};
        QTest::newRow("empty file") << QByteArray() << QByteArrayList{};
    }

    void splitsFieldsAtCommasAndLineEnds() {
        QFETCH(QByteArray, content);
        QFETCH(QByteArrayList, fields);
        const SetupFile::Fields parsed = SetupFile::parse(content);
        // Holds for empty content too: `found` speaks of the file, not of its fields.
        QVERIFY(parsed.found);
        // Runs over all five places and not just the expected fields, so a field that should be
        // missing is checked to be nullopt.
        for (int i = 0; i < SetupFile::kFields; ++i)
            QCOMPARE(parsed.texts[i], i < fields.size() ? std::optional(fields[i]) : std::nullopt);
    }

    // Each unusable limit alone takes its built-in value (30 for a minimum, 220 for a maximum);
    // a pair left reversed takes both of its built-ins.
    void loadReplacesOnlyTheUnusableLimits_data() {
        QTest::addColumn<QByteArray>("content");
        // The order is port, pan minimum, pan maximum, tilt minimum, tilt maximum.
        QTest::addColumn<SetupValues>("expected");
        QTest::addColumn<QStringList>("replaced");
        QTest::newRow("all usable") << QByteArray("2,10,200,40,180\r\n")
                                    << SetupValues{2, 10, 200, 40, 180} << QStringList{};
        // Both ends of 0..255 are allowed, and a minimum equal to its maximum is not reversed.
        QTest::newRow("edges and equal pair usable")
            << QByteArray("3,0,255,90,90\r\n") << SetupValues{3, 0, 255, 90, 90} << QStringList{};
        QTest::newRow("300 alone replaced")
            << QByteArray("1,10,300,40,180\r\n") << SetupValues{1, 10, 220, 40, 180}
            << QStringList{"pan maximum: 300 is outside 0..255; the built-in 220 is used instead"};
        QTest::newRow("-1 alone replaced")
            << QByteArray("1,10,200,-1,180") << SetupValues{1, 10, 200, 30, 180}
            << QStringList{"tilt minimum: -1 is outside 0..255; the built-in 30 is used instead"};
        QTest::newRow("letters alone replaced, the fields after still read")
            << QByteArray("1,abc,200,40,180") << SetupValues{1, 30, 200, 40, 180}
            << QStringList{"pan minimum: not a whole number; the built-in 30 is used instead"};
        // A number too large for any integer type is still reported as out of range, with its text
        // quoted in full, and not as something other than a whole number.
        QTest::newRow("beyond 16 bits alone replaced")
            << QByteArray("1,10,200,40,99999999999999999999") << SetupValues{1, 10, 200, 40, 220}
            << QStringList{"tilt maximum: 99999999999999999999 is outside 0..255; the built-in "
                           "220 is used instead"};
        // The 11 is kept, since it forms a valid pair with the built-in maximum 220.
        QTest::newRow("missing limits replaced")
            << QByteArray("4,11") << SetupValues{4, 11, 220, 30, 220}
            << QStringList{"pan maximum: missing; the built-in 220 is used instead",
                           "tilt minimum: missing; the built-in 30 is used instead",
                           "tilt maximum: missing; the built-in 220 is used instead"};
        QTest::newRow("reversed pair replaced whole, the other axis kept")
            << QByteArray("1,240,20,40,180") << SetupValues{1, 30, 220, 40, 180}
            << QStringList{
                   "pan minimum: 240 is above the pan maximum 20; the built-in 30 is used instead",
                   "pan maximum: 20 is below the pan minimum 240; the built-in 220 is used "
                   "instead"};
        // Single limits are checked before pairs. First 999 becomes 220, then 250 is above that
        // 220, so the minimum falls back to 30 as well. The maximum keeps its first reason, and
        // the pair's message names the replaced value 220.
        QTest::newRow("a replacement that reverses the pair replaces both")
            << QByteArray("1,10,200,250,999") << SetupValues{1, 10, 200, 30, 220}
            << QStringList{"tilt minimum: 250 is above the tilt maximum 220; the built-in 30 is "
                           "used instead",
                           "tilt maximum: 999 is outside 0..255; the built-in 220 is used instead"};
        // The 9 is what the caller's values held before the load: an unreadable port leaves it
        // alone and is not listed, because only limits are reported.
        QTest::newRow("unreadable port kept, limits read")
            << QByteArray("x,10,200,40,180") << SetupValues{9, 10, 200, 40, 180} << QStringList{};
        // Loading does not check the port's range, so a caller can receive a port such as 7.
        QTest::newRow("port outside 1..4 taken as read")
            << QByteArray("7,10,200,40,180") << SetupValues{7, 10, 200, 40, 180} << QStringList{};
    }

    void loadReplacesOnlyTheUnusableLimits() {
        QFETCH(QByteArray, content);
        QFETCH(SetupValues, expected);
        QFETCH(QStringList, replaced);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("setup.res"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing flushes the content to disk before the load opens the same path.
        file.close();
        // Nines in each place show what the load left untouched: only the unreadable port may
        // still be 9 afterwards.
        SetupValues values{9, 9, 9, 9, 9};
        const SetupFile::LoadOutcome outcome = SetupFile::load(path, values);
        QVERIFY(outcome.found);
        QCOMPARE(values, expected);
        QStringList texts;
        for (const SetupFile::ReplacedLimit& limit : outcome.replaced)
            texts << limit.text();
        // Compares the order too: messages come in the order of the fields.
        QCOMPARE(texts, replaced);
    }

    void missingFileIsNotFoundAndChangesNothing() {
        QTemporaryDir dir;
        SetupValues values{1, 2, 3, 4, 5};
        // A missing file brings in no built-in limits; the caller's values stay as they were.
        QVERIFY(!SetupFile::load(dir.filePath(QStringLiteral("setup.res")), values).found);
        QCOMPARE(values, (SetupValues{1, 2, 3, 4, 5}));
    }

    void writeReplacesTheFileWithOneLine() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("setup.res"));
        QVERIFY(SetupFile::write(path, {1, 30, 220, 30, 220}).isEmpty());
        // The second line is two bytes shorter than the first, 15 against 17, so leftovers of the
        // old content would show in the comparison below.
        QVERIFY(SetupFile::write(path, {3, 0, 255, 0, 255}).isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("3,0,255,0,255\r\n"));
        // Formatting writes the numbers as given: neither port 0 nor the limit -1 is refused or
        // corrected.
        QCOMPARE(SetupFile::format({0, -1, 2, 3, 4}), QByteArray("0,-1,2,3,4\r\n"));
    }

    void writeIntoAMissingFolderFailsWithAReason() {
        QTemporaryDir dir;
        // The folders on the way are not created. A text returned means failure, while an empty
        // one, as above, means success.
        QVERIFY(!SetupFile::write(dir.filePath(QStringLiteral("no/such/folder/setup.res")), {})
                     .isEmpty());
    }

    // Opening a FIFO waits for a writer for ever: neither reader may try.
    void fifoIsNotAFileToRead() {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("setup.res"));
        // Must succeed, or the readers below would only meet a missing file and the test would
        // prove nothing.
        QCOMPARE(::mkfifo(qPrintable(fifo), 0600), 0);
        const SetupFile::Fields read = SetupFile::read(fifo);
        // The path counts as found although nothing was read from it, which sets it apart from a
        // missing file; its first field is then missing.
        QVERIFY(read.found);
        QCOMPARE(read.texts[0], std::nullopt);
        SettingsFile::Reader settings;
        // The settings reader has no such split result and turns the FIFO down with AccessDenied.
        QCOMPARE(settings.open(fifo), std::optional(FileFailure::AccessDenied));
    }
};

QTEST_GUILESS_MAIN(TestSetupFile)
#include "tst_setupfile.moc"
