// The programs' command lines: help, version, mistakes, the toolkit's own options, no display,
// the per-user folder, and the simulator's list of control commands.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs `program` headless, with `environment` changes (an empty value removes the variable),
// in `folder` when one is given.
Run run(const QStringList& arguments, const QMap<QString, QString>& environment = {},
        const QString& folder = {}, const QString& program = QStringLiteral(ORVANE_CONTROLLER)) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (auto it = environment.begin(); it != environment.end(); ++it) {
        if (it.value().isEmpty())
            env.remove(it.key());
        else
            env.insert(it.key(), it.value());
    }
    process.setProcessEnvironment(env);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    process.waitForFinished(20000);
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void helpListsEveryOption() {
        const Run help = run({QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        for (const char* option :
             {"--help", "--version", "--demo", "--check-start", "--user-folder"})
            QVERIFY2(help.out.contains(QLatin1StringView(option)), option);
    }

    void versionIsOnePointOne() {
        const Run version = run({QStringLiteral("--version")});
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.out.trimmed(), QStringLiteral("orvane-controller 1.1"));
    }

    void mistakesAreNamedAndExitWithTwo_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("named");
        QTest::newRow("unknown option") << QStringList{"--bogus"} << "bogus";
        QTest::newRow("stray argument") << QStringList{"COM1"} << "COM1";
        QTest::newRow("toolkit option without its value") << QStringList{"-style"} << "style";
    }

    void mistakesAreNamedAndExitWithTwo() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, named);
        const Run mistake = run(arguments);
        QCOMPARE(mistake.exitCode, 2);
        QVERIFY(mistake.err.contains(named));
        QVERIFY(mistake.err.contains(QStringLiteral("--help")));
    }

    void startsWithTheDemoBoard() {
        QCOMPARE(run({QStringLiteral("--demo"), QStringLiteral("--check-start")}).exitCode, 0);
    }

    void toolkitOptionsAreLeftToTheToolkit_data() {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("-platform NAME") << QStringList{"-platform", "offscreen"};
        QTest::newRow("--platform NAME") << QStringList{"--platform", "offscreen"};
        QTest::newRow("-style NAME") << QStringList{"-style", "fusion"};
        QTest::newRow("-style=NAME") << QStringList{"-style=fusion"};
        QTest::newRow("flags") << QStringList{"-reverse", "-widgetcount"};
        QTest::newRow("window title and geometry")
            << QStringList{"-qwindowtitle", "Bench 2", "-qwindowgeometry", "800x600"};
    }

    void toolkitOptionsAreLeftToTheToolkit() {
        QFETCH(QStringList, options);
        const Run start = run(options + QStringList{QStringLiteral("--check-start")});
        QVERIFY2(start.exitCode == 0, qPrintable(start.err));
    }

    // Without a display the toolkit would abort after several lines of its own.
    void noDisplayEndsWithOneLineAndExitCodeOne_data() {
        QTest::addColumn<QString>("display");
        QTest::newRow("none set") << QString();
        QTest::newRow("unreachable") << QStringLiteral(":97");
    }

    void noDisplayEndsWithOneLineAndExitCodeOne() {
        QFETCH(QString, display);
        const Run start = run({QStringLiteral("--check-start")},
                              {{QStringLiteral("QT_QPA_PLATFORM"), QString()},
                               {QStringLiteral("DISPLAY"), display},
                               {QStringLiteral("WAYLAND_DISPLAY"), QString()},
                               {QStringLiteral("XDG_RUNTIME_DIR"), QDir::tempPath()}});
        QCOMPARE(start.exitCode, 1);
        const QStringList lines = start.err.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().startsWith(QStringLiteral("orvane-controller: ")));
        QVERIFY(lines.first().contains(QStringLiteral("display")));
    }

    // What the menu entry starts: the program works in ~/.local/share/orvane-controller and
    // leaves nothing in the folder it was started in.
    void userFolderIsMadeAndTheStartFolderStaysClean() {
        QTemporaryDir home;
        const Run start = run(
            {QStringLiteral("--user-folder"), QStringLiteral("--check-start")},
            {{QStringLiteral("HOME"), home.path()}, {QStringLiteral("XDG_DATA_HOME"), QString()}},
            home.path());
        QVERIFY2(start.exitCode == 0, qPrintable(start.err));
        QVERIFY(QFileInfo(home.filePath(QStringLiteral(".local/share/orvane-controller"))).isDir());
        QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void userFolderThatCannotBeMadeIsNamed() {
        QTemporaryDir scratch;
        QFile blocker(scratch.filePath(QStringLiteral("data")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const Run start = run({QStringLiteral("--user-folder"), QStringLiteral("--check-start")},
                              {{QStringLiteral("XDG_DATA_HOME"), blocker.fileName()}});
        QCOMPARE(start.exitCode, 1);
        QVERIFY(start.err.contains(blocker.fileName() + QStringLiteral("/orvane-controller")));
    }

    // The README's table of the simulator's control commands and its --help agree.
    void simulatorHelpListsEveryControlCommand() {
        QFile readme(QStringLiteral(ORVANE_SOURCE_DIR "/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString text = QString::fromUtf8(readme.readAll());
        const QString section = text.section(QStringLiteral("## The board simulator"), 1, 1)
                                    .section(QStringLiteral("\n## "), 0, 0);
        QStringList verbs;
        static const QRegularExpression row(QStringLiteral("^\\| `([a-z-]+)"),
                                            QRegularExpression::MultilineOption);
        for (const QRegularExpressionMatch& match : row.globalMatch(section))
            verbs << match.captured(1);
        QVERIFY(verbs.size() >= 10);

        const Run help = run({QStringLiteral("--help")}, {}, {}, QStringLiteral(ORVANE_BOARD_SIM));
        QCOMPARE(help.exitCode, 0);
        for (const QString& verb : std::as_const(verbs)) {
            const QRegularExpression listed(QStringLiteral("^\\s+%1\\s").arg(verb),
                                            QRegularExpression::MultilineOption);
            QVERIFY2(listed.match(help.out).hasMatch(), qPrintable(verb));
        }
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
