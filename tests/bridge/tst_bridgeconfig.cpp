// The bridge's configuration file: its keys and their ranges, a key given twice, the refusal
// of a file other users may read or own, and the owner-only file written for the window and
// the service alike.

#include "bridge/BridgeConfigFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Opening with WriteOnly empties a file that exists, and the mode is set explicitly after the
// write, so the outcome does not depend on the umask. The steps are chained: false means the open,
// the full write or the mode change failed, and callers wrap it in QVERIFY so that no test goes on
// with a half-prepared file.
bool writeFile(const QString& path, const QByteArray& text, QFileDevice::Permissions mode) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() &&
           file.setPermissions(mode);
}

// Mode 0600. Tests add bits to it to make a file too open, and compare with it what write() leaves
// behind.
constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

// Qt Test runs each private slot as a test and pairs a slot ending in _data with the one of the
// same name, so the two must be renamed together.
class TestBridgeConfig : public QObject {
    Q_OBJECT

private slots:
    // Covers a comment line, a blank line and a value holding the separator: "password = s3 =
    // cret" has to split at the first equals sign only, leaving "s3 = cret".
    void theDocumentedExampleReadsBack() {
        const QByteArray text = "# The broker\n"
                                "host = broker.example.net\n"
                                "port = 8883\n"
                                "username = porch-camera\n"
                                "password = s3 = cret\n"
                                "\n"
                                "ca_file = /etc/ssl/certs/site-ca.pem\n"
                                "cert_file = /etc/orvane/porch.crt\n"
                                "key_file = /etc/orvane/porch.key\n"
                                "prefix = site/orvane\n"
                                "head = porch\n"
                                "discovery_prefix = homeassistant\n"
                                "position_interval_ms = 250\n";
        const auto reading = BridgeConfigFile::parse(text);
        QVERIFY2(reading.settings, qPrintable(reading.error));
        // Reached only when settings holds a value, as QVERIFY2 returns from the test on failure.
        const BridgeSettings& settings = *reading.settings;
        QCOMPARE(settings.host, QStringLiteral("broker.example.net"));
        QCOMPARE(settings.port, 8883);
        QCOMPARE(settings.password, QStringLiteral("s3 = cret"));
        QCOMPARE(settings.prefix, QStringLiteral("site/orvane"));
        QVERIFY(settings.usesTls());
        QCOMPARE(settings.positionInterval, std::chrono::milliseconds(250));
        // What is written reads back the same.
        QCOMPARE(BridgeConfigFile::parse(BridgeConfigFile::format(settings)).settings, settings);
    }

    // Only "+", "#", "/" and ASCII white space are kept out of a topic level.
    void aPrefixMayHoldOtherCharacters() {
        // The bytes \xc2\xa0 are a no-break space in UTF-8. QChar::isSpace() counts it as white
        // space, so a check built on that would wrongly refuse this prefix.
        const auto reading =
            BridgeConfigFile::parse("prefix = caf\xc3\xa9\xc2\xa0site/\xf0\x9f\x8f\xa0\n");
        QVERIFY2(reading.settings, qPrintable(reading.error));
        QCOMPARE(reading.settings->prefix,
                 QString::fromUtf8("caf\xc3\xa9\xc2\xa0site/\xf0\x9f\x8f\xa0"));
    }

    // Each row holds one mistake and the complete message expected for it. Messages about a single
    // entry start with its line; those about how several keys fit together carry no line number.
    void mistakesAreRefusedWithTheirLine_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown key")
            << QByteArray("host = a\nbroker = b\n") << "line 2: unknown key \"broker\"";
        QTest::newRow("no equals sign")
            << QByteArray("host\n") << "line 1: expected \"key = value\"";
        QTest::newRow("port 0") << QByteArray("port = 0\n")
                                << "line 1: port must be a number from 1 to 65535";
        // With the row above, this pins both ends of the range: 0 and 65536 are the nearest values
        // outside 1 to 65535.
        QTest::newRow("port 65536")
            << QByteArray("port = 65536\n") << "line 1: port must be a number from 1 to 65535";
        QTest::newRow("wildcard in head") << QByteArray("head = porch/+\n")
                                          << "line 1: head must be letters, digits, \"-\" or \"_\"";
        // Splitting "a//b" at the slashes gives "a", "" and "b"; the empty middle level is what
        // gets refused.
        QTest::newRow("empty level in prefix")
            << QByteArray("prefix = a//b\n")
            << "line 1: prefix must be topic levels without \"+\", \"#\" or spaces";
        QTest::newRow("prefix ending in a slash")
            << QByteArray("prefix = a/b/\n")
            << "line 1: prefix must be topic levels without \"+\", \"#\" or spaces";
        QTest::newRow("vertical tab in discovery prefix")
            << QByteArray("discovery_prefix = home\vassistant\n")
            << "line 1: discovery_prefix must be topic levels without \"+\", \"#\" or spaces";
        // The same letter is accepted in a prefix, but head takes a narrower set, so a
        // Unicode-aware test such as QChar::isLetter() would let too much through.
        QTest::newRow("letter of another script in head")
            << QByteArray("head = porch\xc3\xa9\n")
            << "line 1: head must be letters, digits, \"-\" or \"_\"";
        QTest::newRow("certificate without key") << QByteArray("ca_file = /ca\ncert_file = /c\n")
                                                 << "cert_file and key_file go together";
        // Both halves of the pair are present, so the pairing rule of the row above is met and
        // only the absent ca_file is left to complain about.
        QTest::newRow("client certificate without TLS")
            << QByteArray("cert_file = /c\nkey_file = /k\n")
            << "a client certificate needs TLS: name the ca_file too";
        QTest::newRow("second password")
            << QByteArray("password = first\nhost = a\npassword = second\n")
            << "line 3: password is given again (first on line 1)";
        QTest::newRow("second host after a comment")
            << QByteArray("host = a\n# the other one\nhost = b\n")
            << "line 3: host is given again (first on line 1)";
        // MQTT puts a two-byte length before these fields, hence the limit of 65535. This row is
        // well past it with 71680 bytes, the next exceeds it by one.
        QTest::newRow("password longer than MQTT carries")
            << QByteArray("password = " + QByteArray(70 * 1024, 'p') + "\n")
            << "line 1: password must be at most 65535 bytes";
        QTest::newRow("user name longer than MQTT carries")
            << QByteArray("username = " + QByteArray(65536, 'u') + "\n")
            << "line 1: username must be at most 65535 bytes";
    }

    // The message is compared as a whole, so rewording one in the parser means changing its row as
    // well.
    void mistakesAreRefusedWithTheirLine() {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        const auto reading = BridgeConfigFile::parse(text);
        QVERIFY(!reading.settings);
        QCOMPARE(reading.error, error);
    }

    // Qt's permission flags do not have the values of the octal mode bits, so each row also gives
    // the mode as the message prints it: 0600 plus ReadGroup is 0640.
    void aFileOthersCanReadIsRefusedWithoutShowingThePassword_data() {
        QTest::addColumn<int>("extra");
        QTest::addColumn<QString>("mode");
        QTest::newRow("group may read") << int(QFileDevice::ReadGroup) << "0640";
        QTest::newRow("anyone may read")
            << int(QFileDevice::ReadGroup | QFileDevice::ReadOther) << "0644";
        // Write access alone is enough for a refusal, even where the group cannot read the
        // password.
        QTest::newRow("group may write") << int(QFileDevice::WriteGroup) << "0620";
    }

    void aFileOthersCanReadIsRefusedWithoutShowingThePassword() {
        QFETCH(int, extra);
        QFETCH(QString, mode);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bridge.conf"));
        QVERIFY(
            writeFile(path, "password = hunter2\n", kOwnerOnly | QFileDevice::Permissions(extra)));
        const auto reading = BridgeConfigFile::read(path);
        QVERIFY(!reading.settings);
        QVERIFY2(reading.error.contains(
                     QStringLiteral("permissions %1 for %2 are too open").arg(mode, path)),
                 qPrintable(reading.error));
        QVERIFY(reading.error.contains(QStringLiteral("chmod 600")));
        QVERIFY(!reading.error.contains(u"hunter2"));
        // The same file, owner-only, is taken.
        QVERIFY(QFile::setPermissions(path, kOwnerOnly));
        QCOMPARE(BridgeConfigFile::read(path).settings->password, QStringLiteral("hunter2"));
    }

    void aFileOwnedByAnotherUserIsRefused() {
#ifdef Q_OS_UNIX
        if (::geteuid() != 0)
            QSKIP("giving a file to another user takes root");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bridge.conf"));
        QVERIFY(writeFile(path, "password = hunter2\n", kOwnerOnly));
        // The message is expected to show the bare number, so this relies on the system having no
        // account with that uid.
        constexpr uid_t kStranger = 4242;
        QCOMPARE(::chown(QFile::encodeName(path).constData(), kStranger, kStranger), 0);
        const auto reading = BridgeConfigFile::read(path);
        QVERIFY(!reading.settings);
        QVERIFY2(reading.error.startsWith(QStringLiteral("%1 is owned by uid 4242").arg(path)),
                 qPrintable(reading.error));
        QVERIFY(reading.error.contains(u"chown"));
        QVERIFY(!reading.error.contains(u"hunter2"));
        // A user with a name is named.
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        QVERIFY(BridgeConfigFile::read(path).error.contains(u"is owned by nobody (uid 65534)"));
        // Root's own file is taken.
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 0, 0), 0);
        // Only the owner changed between these reads, so the refusals above came from the
        // ownership and not from the mode or the content.
        QCOMPARE(BridgeConfigFile::read(path).settings->password, QStringLiteral("hunter2"));
#else
        QSKIP("files carry no owner ids here");
#endif
    }

    void writingMakesTheFileOwnerOnlyAlsoWhenItWasOpen() {
        QTemporaryDir dir;
        BridgeSettings settings;
        settings.password = QStringLiteral("hunter2");
        const QString fresh = dir.filePath(QStringLiteral("new.conf"));
        const QString open = dir.filePath(QStringLiteral("open.conf"));
        // The second case starts as mode 0604 with other content, so write() must both tighten the
        // mode and replace the text.
        QVERIFY(writeFile(open, "host = old\n", kOwnerOnly | QFileDevice::ReadOther));
        for (const QString& path : {fresh, open}) {
            QCOMPARE(BridgeConfigFile::write(path, settings), std::nullopt);
            // Qt also reports the rights of the current user as ReadUser and WriteUser. They are
            // masked out, as kOwnerOnly holds the owner flags alone.
            QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                     kOwnerOnly);
            QCOMPARE(BridgeConfigFile::read(path).settings, settings);
        }
    }

    void aValueWithALineBreakIsNotWritten() {
        QTemporaryDir dir;
        BridgeSettings settings;
        // Written out as it is, this password would become two lines, "password = one" and "host =
        // elsewhere", and the second would be read as a setting of its own.
        settings.password = QStringLiteral("one\nhost = elsewhere");
        const QString path = dir.filePath(QStringLiteral("bridge.conf"));
        const auto error = BridgeConfigFile::write(path, settings);
        QVERIFY(error);
        // The rejected value is a password, so the message must not quote it.
        QVERIFY(!error->contains(u"elsewhere"));
        // Either outcome is accepted, no file or an empty one, as long as no part of the settings
        // reached the disk.
        QVERIFY(!QFile::exists(path) || QFile(path).size() == 0);
    }
};

// The guiless main creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestBridgeConfig)
#include "tst_bridgeconfig.moc"
