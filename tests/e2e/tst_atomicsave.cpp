// setup.res and settings files are replaced whole: a writer killed at any moment leaves either
// the earlier or the later file, never a truncated one.

#include "settings/SettingsFile.h"
#include "settings/SetupFile.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

// Starts the save writer twenty times in one directory, kills it after a random delay and reads
// both files back. The directory is shared, so later rounds also interrupt the replacing of files
// that already exist.
class TestAtomicSave : public QObject {
    Q_OBJECT

private slots:
    void killedWriterLeavesWholeFiles() {
        QTemporaryDir dir;
        for (int attempt = 0; attempt < 20; ++attempt) {
            QProcess writer;
            writer.start(QStringLiteral(ORVANE_SAVE_WRITER), {dir.path()});
            QVERIFY(writer.waitForStarted());
            // Gives 20 to 79 ms, since bounded(60) excludes 60.
            QTest::qWait(20 + QRandomGenerator::global()->bounded(60));
            writer.kill();
            // The writer must be gone before reading, or it could still replace the files in
            // between.
            writer.waitForFinished();

            SetupValues setup;
            const auto read = SetupFile::load(dir.filePath(QStringLiteral("setup.res")), setup);
            // A writer killed before its first save leaves no file, which is accepted.
            if (read.found) {
                QVERIFY2(read.replaced.isEmpty(), "setup.res was left short");
                QCOMPARE(setup.panMax, 220);
            }
            SettingsFile::Reader settings;
            if (!settings.open(dir.filePath(QStringLiteral("settings.ovs")))) {
                int first = -1;
                for (int line = 0; line < SettingsFile::kLines; ++line) {
                    const auto value = settings.next();
                    QVERIFY2(std::holds_alternative<int>(value), "a settings file was left short");
                    // The writer fills all values of a round with one number, so two different
                    // numbers would mean a mix of two rounds. Round 205, for example, writes 5 on
                    // every line. Written values run from 0 to 199, so -1 can mark "none read
                    // yet".
                    if (first < 0)
                        first = std::get<int>(value);
                    QCOMPARE(std::get<int>(value), first);
                }
                // Reading past the last line must fail, which also catches a file that is too
                // long.
                QVERIFY(std::holds_alternative<FileFailure>(settings.next()));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestAtomicSave)
#include "tst_atomicsave.moc"
