// setup.res: reading its five fields, writing its one line, and replacing it whole.

#include "settings/SettingsFile.h"
#include "settings/SetupFile.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

Q_DECLARE_METATYPE(SetupValues)

class TestSetupFile : public QObject {
    Q_OBJECT

private slots:
    void readsFieldsUntilOneIsNotANumber_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("fieldsRead");
        QTest::addColumn<SetupValues>("expected");
        const SetupValues before{9, 9, 9, 9, 9};
        QTest::newRow("worked example")
            << QByteArray("1,30,220,30,220\r\n") << 5 << SetupValues{1, 30, 220, 30, 220};
        QTest::newRow("COM 2") << QByteArray("2,10,200,40,180\r\n") << 5
                               << SetupValues{2, 10, 200, 40, 180};
        QTest::newRow("blanks round fields")
            << QByteArray(" 3 , 4,5 ,6,  7\r\n") << 5 << SetupValues{3, 4, 5, 6, 7};
        QTest::newRow("out of range kept")
            << QByteArray("7,300,-5,0,255") << 5 << SetupValues{7, 300, -5, 0, 255};
        QTest::newRow("fields on lines")
            << QByteArray("1\r\n2\n3,4,5") << 5 << SetupValues{1, 2, 3, 4, 5};
        QTest::newRow("ends early") << QByteArray("4,11\r\n") << 2 << SetupValues{4, 11, 9, 9, 9};
        QTest::newRow("letters stop it")
            << QByteArray("1,abc,3,4,5") << 1 << SetupValues{1, 9, 9, 9, 9};
        QTest::newRow("beyond 16 bits stops it")
            << QByteArray("1,70000,3,4,5") << 1 << SetupValues{1, 9, 9, 9, 9};
        QTest::newRow("empty file") << QByteArray() << 0 << before;
        QTest::newRow("binary junk") << QByteArray("\xff\x00\x01", 3) << 0 << before;
    }

    void readsFieldsUntilOneIsNotANumber() {
        QFETCH(QByteArray, content);
        QFETCH(int, fieldsRead);
        QFETCH(SetupValues, expected);
        SetupValues values{9, 9, 9, 9, 9};
        QCOMPARE(SetupFile::parse(content, values).fieldsRead, fieldsRead);
        QCOMPARE(values, expected);
    }

    void missingFileIsNotFoundAndChangesNothing() {
        QTemporaryDir dir;
        SetupValues values{1, 2, 3, 4, 5};
        QVERIFY(!SetupFile::read(dir.filePath(QStringLiteral("setup.res")), values).found);
        QCOMPARE(values, (SetupValues{1, 2, 3, 4, 5}));
    }

    void writeReplacesTheFileWithOneLine() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("setup.res"));
        QVERIFY(SetupFile::write(path, {1, 30, 220, 30, 220}).isEmpty());
        QVERIFY(SetupFile::write(path, {3, 0, 255, 0, 255}).isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("3,0,255,0,255\r\n"));
        QCOMPARE(SetupFile::format({0, -1, 2, 3, 4}), QByteArray("0,-1,2,3,4\r\n"));
    }

    void writeIntoAMissingFolderFailsWithAReason() {
        QTemporaryDir dir;
        QVERIFY(!SetupFile::write(dir.filePath(QStringLiteral("no/such/folder/setup.res")), {})
                     .isEmpty());
    }

    // Opening a FIFO waits for a writer for ever: neither reader may try.
    void fifoIsNotAFileToRead() {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("setup.res"));
        QCOMPARE(::mkfifo(qPrintable(fifo), 0600), 0);
        SetupValues values{1, 2, 3, 4, 5};
        const SetupFile::ReadOutcome read = SetupFile::read(fifo, values);
        QVERIFY(read.found);
        QCOMPARE(read.fieldsRead, 0);
        QCOMPARE(values, (SetupValues{1, 2, 3, 4, 5}));
        SettingsFile::Reader settings;
        QCOMPARE(settings.open(fifo), std::optional(FileFailure::AccessDenied));
    }
};

QTEST_GUILESS_MAIN(TestSetupFile)
#include "tst_setupfile.moc"
