// Replacing a file never loses the earlier one: a full disk, a target that is not a regular
// file, a link, and a folder the user may not write, each on the real file system.

#include "FullFilesystem.h"
#include "platform/SafeFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using Kind = SafeFileWriter::Failure::Kind;

// An unreadable file yields a marker text rather than an empty array, so a failed open can't pass
// for an empty file in a comparison.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool put(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

// The result of SafeFileWriter::write tests true on failure, so QVERIFY(!write(...)) expects
// success and QVERIFY(write(...)) a refusal.
class TestSafeFileWriter : public QObject {
    Q_OBJECT

private:
    // One folder serves the whole test object, so files outlive the slot that made them; a new
    // slot needs names of its own.
    QTemporaryDir m_dir;

private slots:
    void replacesAFileAndFollowsALinkToOne() {
        const QString file = m_dir.filePath(QStringLiteral("plain.ovs"));
        QVERIFY(put(file, "earlier\r\n"));
        QVERIFY(!SafeFileWriter::write(file, "later\r\n"));
        QCOMPARE(contentOf(file), QByteArray("later\r\n"));

        const QString link = m_dir.filePath(QStringLiteral("link.ovs"));
        QVERIFY(QFile::link(file, link));
        QVERIFY(!SafeFileWriter::write(link, "through the link\r\n"));
        // Renaming a new file over the link's own path would leave a regular file here and the
        // earlier text in plain.ovs.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(contentOf(file), QByteArray("through the link\r\n"));

        const QString fresh = m_dir.filePath(QStringLiteral("fresh.ovs"));
        QVERIFY(!SafeFileWriter::write(fresh, "new\r\n"));
        QCOMPARE(contentOf(fresh), QByteArray("new\r\n"));
    }

    void missingFolderIsPathNotFound_data() {
        // The system tells a missing folder from a path component that is no folder; both must
        // come out as the same kind.
        QTest::addColumn<QString>("path");
        QTest::newRow("no such folder") << "no/such/folder/x.ovs";
        QTest::newRow("a file where the folder should be") << "plain/x.ovs";
    }
    void missingFolderIsPathNotFound() {
        QFETCH(QString, path);
        QFile plain(m_dir.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const auto failure = SafeFileWriter::write(m_dir.filePath(path), "x");
        QVERIFY(failure);
        QCOMPARE(failure->kind, Kind::PathNotFound);
    }

    void fullDiskLeavesTheEarlierFileByteForByte() {
        FullFilesystem disk;
        if (const QString why = disk.mount(); !why.isEmpty())
            QSKIP(qPrintable(why));
        const QString file = disk.filePath(QStringLiteral("setup.res"));
        const QByteArray earlier = "2,10,200,40,180\r\n";
        // This has to come before fill(), while the disk still has room for it.
        QVERIFY(put(file, earlier));
        QVERIFY(disk.fill());

        // The first text has 15 bytes, fewer than the 17 already there, so it could fit in the
        // space the file holds; the second has 5000. Both must fail and leave the old bytes.
        for (const QByteArray& later : {QByteArray("3,0,255,0,255\r\n"), QByteArray(5000, 'y')}) {
            const auto failure = SafeFileWriter::write(file, later);
            QVERIFY2(failure, "a write to a full disk was reported as done");
            QCOMPARE(failure->kind, Kind::WriteFailed);
            QCOMPARE(contentOf(file), earlier);
        }
        const QString fresh = disk.filePath(QStringLiteral("fresh.ovs"));
        QVERIFY(SafeFileWriter::write(fresh, QByteArray(100, 'z')));
        // A failed first write must not leave an empty or partial file under the new name.
        QVERIFY(!QFileInfo::exists(fresh));
    }

    void onlyRegularFilesAreReplaced_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to a device node") << "device-link";
        QTest::newRow("device node") << "device";
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to a FIFO") << "fifo-link";
        QTest::newRow("folder") << "folder";
        QTest::newRow("dangling link") << "dangling-link";
    }

    // The start of `kind` picks what "node" is and its end picks the path written to. "fifo-link"
    // makes a FIFO at node and writes through the link target; "dangling-link" matches no branch,
    // so node stays missing and the link leads nowhere.
    void onlyRegularFilesAreReplaced() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString node = dir.filePath(QStringLiteral("node"));
        const QString target = dir.filePath(QStringLiteral("target"));
        if (kind.startsWith(QStringLiteral("device"))) {
            // The memory device "null" (1, 3), made here so the test owns it.
            if (::mknod(qPrintable(node), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QSKIP("making a device node needs root");
        } else if (kind.startsWith(QStringLiteral("fifo"))) {
            // Nothing reads from this FIFO, so a plain blocking open for writing would hang the
            // test instead of failing.
            QCOMPARE(::mkfifo(qPrintable(node), 0666), 0);
        } else if (kind == u"folder") {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("node")));
        }
        QString path = node;
        if (kind.endsWith(QStringLiteral("link"))) {
            path = target;
            QVERIFY(QFile::link(node, target));
        }

        const auto failure = SafeFileWriter::write(path, "1,30,220,30,220\r\n");
        QVERIFY(failure);
        QCOMPARE(failure->kind, Kind::AccessDenied);
        struct stat after {};
        // The dangling link has no node to stat. For the other rows, a regular file at node would
        // mean that it had been replaced.
        if (kind != u"dangling-link") {
            QCOMPARE(::stat(qPrintable(node), &after), 0);
            QVERIFY(!S_ISREG(after.st_mode));
        }
        QCOMPARE(QFileInfo(path).isSymLink(), kind.endsWith(QStringLiteral("link")));
        // This also covers the dangling link: the write must not create the missing file behind
        // it.
        QVERIFY(!QFileInfo::exists(node) || !QFileInfo(node).isFile());
    }

    // The closed folder lets the unprivileged user create no file beside the target, which rules
    // out replacing it by a rename; only writing into the existing file can succeed.
    void writableFileInAReadOnlyFolderIsRewrittenInPlace() {
        if (geteuid() != 0)
            QSKIP("needs root to drop to an unprivileged user");
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            QSKIP("setpriv is not installed");
        // A folder and a file of their own user, the folder closed to everyone, the file not.
        QTemporaryDir parent;
        const QString folder = parent.filePath(QStringLiteral("locked"));
        QVERIFY(QDir(parent.path()).mkdir(QStringLiteral("locked")));
        const QString file = folder + QStringLiteral("/settings.ovs");
        // The 300 bytes are longer than the 7 of "later\r\n", so a rewrite that forgot to truncate
        // would leave 293 old bytes behind.
        QVERIFY(put(file, QByteArray(300, 'e')));
        // QTemporaryDir makes its folder for the owner alone; without this the other user couldn't
        // reach the file at all.
        QCOMPARE(::chmod(qPrintable(parent.path()), 0755), 0);
        QCOMPARE(::chmod(qPrintable(file), 0666), 0);
        QCOMPARE(::chmod(qPrintable(folder), 0555), 0);

        QProcess probe;
        probe.start(setpriv,
                    {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                     QStringLiteral("--clear-groups"), QStringLiteral(ORVANE_FILE_WRITE_PROBE),
                     file, QStringLiteral("later\r\n")});
        QVERIFY(probe.waitForFinished(10000));
        const QString answer = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
        // Given its two arguments, the probe prints a line on success and on failure alike, so no
        // output means it never got to run.
        if (answer.isEmpty())
            QSKIP(qPrintable(QStringLiteral("the probe could not run unprivileged: ") +
                             QString::fromUtf8(probe.readAllStandardError()).left(200)));
        QCOMPARE(answer, QStringLiteral("ok"));
        QCOMPARE(contentOf(file), QByteArray("later\r\n"));
        // Hidden files count too, so a leftover temporary file would show up here.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
        ::chmod(qPrintable(folder), 0755);
    }
};

QTEST_GUILESS_MAIN(TestSafeFileWriter)
#include "tst_safefilewriter.moc"
