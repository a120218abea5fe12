// The programs' command lines: help, version, mistakes, the toolkit's own options, no display,
// the per-user folder, the simulator's list of control commands, and the manual pages that
// describe every command and option the helps list.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What one finished child process left behind: its exit code and its two output streams as text.
// The tests start the real programs through run() and judge them only by this and by the files
// they leave.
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
    // Set before the caller's changes are applied, so that a test can still replace it or, with an
    // empty value, take it away.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // An empty value stands for removal, so this map cannot hand a program a variable that is set
    // but empty.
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
    // Blocks for up to 20 s. QProcess collects both streams meanwhile, so they can be read in full
    // after the exit.
    process.waitForFinished(20000);
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// Returns the text of a manual page's scdoc source. A page that cannot be opened gives an empty
// string, in which the callers then miss the names they look for, so their tests fail instead of
// passing unnoticed.
QString manualSource(const QString& page) {
    QFile file(QStringLiteral(ORVANE_SOURCE_DIR "/docs/man/") + page + QStringLiteral(".scd"));
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll())
                                                            : QString();
}

// The long options a --help lists ("  -h, --help  ...", "  --port <DEVICE>  ...").
QStringList optionsIn(const QString& help) {
    // Matches only at the indented start of a line, so an option mentioned in the middle of a
    // description is not taken. The name ends at the first character that is neither a lower-case
    // letter nor a hyphen: "  --port <DEVICE>" gives "--port".
    static const QRegularExpression option(QStringLiteral("^\\s+(?:-\\w, )?(--[a-z-]+)"),
                                           QRegularExpression::MultilineOption);
    QStringList options;
    for (const QRegularExpressionMatch& match : option.globalMatch(help))
        options << match.captured(1);
    return options;
}

// The commands orvane-cli's --help lists under "Commands", one a line.
QStringList cliCommands() {
    const Run help = run({QStringLiteral("--help")}, {}, {}, QStringLiteral(ORVANE_CLI));
    // Keeps what lies between the first "Commands" and "Exit codes". Without the first heading the
    // result is empty, and so is the list of commands.
    const QString list = help.out.section(QStringLiteral("Commands"), 1, 1)
                             .section(QStringLiteral("Exit codes"), 0, 0);
    // Exactly two spaces must precede the word, so continuation lines that are indented deeper are
    // not read as commands.
    static const QRegularExpression command(QStringLiteral("^  ([a-z]+)\\b"),
                                            QRegularExpression::MultilineOption);
    QStringList commands;
    for (const QRegularExpressionMatch& match : command.globalMatch(list))
        commands << match.captured(1);
    return commands;
}

} // namespace

// Each slot starts its own processes and keeps nothing in the object, so the tests can run in any
// order or singly. QtTest calls a slot ending in _data first and then runs the slot of the same
// name once for each row.
class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    // Start-up loads what the setup dialog needs and nothing of what comes later: the chart
    // library is loaded with the history window, the MQTT client library when the bridge is
    // turned on, the history database with the main window; and it reads no picture, which
    // would load every image-format plugin.
    void startLoadsOnlyWhatTheSetupDialogNeeds() {
        // Data and settings go to a fresh folder, so the user's own files cannot influence the
        // start, and a history database found there afterwards could only come from this run.
        QTemporaryDir home;
        // With LD_DEBUG=files the glibc loader reports the libraries it loads on standard error,
        // including plugins opened while the program runs. That report is what the checks below
        // search.
        const Run start =
            run({QStringLiteral("--check-start")},
                {{QStringLiteral("LD_DEBUG"), QStringLiteral("files")},
                 {QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data"))},
                 {QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config"))}},
                home.path());
        QCOMPARE(start.exitCode, 0);
        // Proves that the loader's report was really written. Without it, an empty report would
        // pass the search for unwanted libraries.
        QVERIFY2(start.err.contains(u"libQt6Widgets"), qPrintable(start.err.left(2000)));
        // The two literals join into one pattern, so the bar that ends the first one is needed to
        // keep libmosquitto and libssl apart.
        static const QRegularExpression later(
            QStringLiteral(R"(libQt6Charts|libQt6OpenGLWidgets|orvane-history-chart|libmosquitto|)"
                           R"(libssl|orvane-mqtt-client|libqsqlite|libsqlite3|imageformats/)"));
        const QRegularExpressionMatch found = later.match(start.err);
        // On failure the message is the matched name, which tells which library came too early.
        QVERIFY2(!found.hasMatch(), qPrintable(found.captured()));
        QVERIFY(!QFile::exists(
            home.filePath(QStringLiteral("data/orvane-controller/alarm-history.sqlite"))));
    }

    void helpListsEveryOption() {
        const Run help = run({QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        for (const char* option :
             {"--help", "--version", "--demo", "--check-start", "--user-folder"})
            QVERIFY2(help.out.contains(QLatin1StringView(option)), option);
    }

    // The whole output is compared, apart from surrounding white space, so a new version number
    // has to be entered here too.
    void versionIsOnePointTwo() {
        const Run version = run({QStringLiteral("--version")});
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.out.trimmed(), QStringLiteral("orvane-controller 1.2"));
    }

    // The second column is the part of the argument that the error message must repeat, without
    // its dashes.
    void mistakesAreNamedAndExitWithTwo_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("named");
        QTest::newRow("unknown option") << QStringList{"--bogus"} << "bogus";
        QTest::newRow("stray argument") << QStringList{"COM1"} << "COM1";
        QTest::newRow("toolkit option without its value") << QStringList{"-style"} << "style";
    }

    // Exit code 2 stands for a mistake on the command line, while a start that fails for want of a
    // display or a folder ends with 1. The message must also point to --help.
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

    // The rows cover one and two dashes, a value as the next argument and after an equals sign,
    // and flags without a value. "Bench 2" stays one argument because QProcess passes the list on
    // without a shell.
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

    // A toolkit option's value must be skipped along with its name: if only "-style" were skipped,
    // "fusion" would count as a stray argument and the program would end with 2.
    void toolkitOptionsAreLeftToTheToolkit() {
        QFETCH(QStringList, options);
        const Run start = run(options + QStringList{QStringLiteral("--check-start")});
        QVERIFY2(start.exitCode == 0, qPrintable(start.err));
    }

    // Without a display the toolkit would abort after several lines of its own.
    void noDisplayEndsWithOneLineAndExitCodeOne_data() {
        QTest::addColumn<QString>("display");
        // A null string is empty, so run() removes DISPLAY for this row.
        QTest::newRow("none set") << QString();
        QTest::newRow("unreachable") << QStringLiteral(":97");
    }

    void noDisplayEndsWithOneLineAndExitCodeOne() {
        QFETCH(QString, display);
        // The offscreen platform that run() sets would need no display, so it is removed.
        // Unsetting WAYLAND_DISPLAY is not enough, since a Wayland client then tries the default
        // socket in XDG_RUNTIME_DIR; that is why this points to another folder.
        const Run start = run({QStringLiteral("--check-start")},
                              {{QStringLiteral("QT_QPA_PLATFORM"), QString()},
                               {QStringLiteral("DISPLAY"), display},
                               {QStringLiteral("WAYLAND_DISPLAY"), QString()},
                               {QStringLiteral("XDG_RUNTIME_DIR"), QDir::tempPath()}});
        QCOMPARE(start.exitCode, 1);
        const QStringList lines = start.err.split(u'\n', Qt::SkipEmptyParts);
        // QCOMPARE leaves the function when it fails, so first() below is not reached with an
        // empty list.
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().startsWith(QStringLiteral("orvane-controller: ")));
        QVERIFY(lines.first().contains(QStringLiteral("display")));
    }

    // What the menu entry starts: the program works in ~/.local/share/orvane-controller and
    // leaves nothing in the folder it was started in.
    void userFolderIsMadeAndTheStartFolderStaysClean() {
        QTemporaryDir home;
        // The temporary folder is both the home and the start folder. XDG_DATA_HOME is removed
        // because it would take precedence over the default ~/.local/share.
        const Run start = run(
            {QStringLiteral("--user-folder"), QStringLiteral("--check-start")},
            {{QStringLiteral("HOME"), home.path()}, {QStringLiteral("XDG_DATA_HOME"), QString()}},
            home.path());
        QVERIFY2(start.exitCode == 0, qPrintable(start.err));
        QVERIFY(QFileInfo(home.filePath(QStringLiteral(".local/share/orvane-controller"))).isDir());
        // Hidden entries are not listed without QDir::Hidden, so the .local folder just made in
        // the same place does not count.
        QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void userFolderThatCannotBeMadeIsNamed() {
        QTemporaryDir scratch;
        // A plain file where the data folder should be: no folder can be made beneath it, whatever
        // rights the user running the test has.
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
        // The cut ends at the next heading of the same level. Deeper headings stay in, since "\n##
        // " does not match "\n### ".
        const QString section = text.section(QStringLiteral("## The board simulator"), 1, 1)
                                    .section(QStringLiteral("\n## "), 0, 0);
        QStringList verbs;
        // Takes the first word of a table row's code text, so a row starting "| `pir 3 on`" gives
        // "pir". The row must have a backtick right after its bar, which leaves out the rule below
        // the table's header.
        static const QRegularExpression row(QStringLiteral("^\\| `([a-z-]+)"),
                                            QRegularExpression::MultilineOption);
        for (const QRegularExpressionMatch& match : row.globalMatch(section))
            verbs << match.captured(1);
        // Keeps the loop below from passing with nothing to check when the heading or the table's
        // form changes.
        QVERIFY(verbs.size() >= 10);

        const Run help = run({QStringLiteral("--help")}, {}, {}, QStringLiteral(ORVANE_BOARD_SIM));
        QCOMPARE(help.exitCode, 0);
        for (const QString& verb : std::as_const(verbs)) {
            // White space must follow the verb, so a longer command that begins with the same
            // letters does not count. Verbs hold only letters and hyphens and need no escaping.
            const QRegularExpression listed(QStringLiteral("^\\s+%1\\s").arg(verb),
                                            QRegularExpression::MultilineOption);
            QVERIFY2(listed.match(help.out).hasMatch(), qPrintable(verb));
        }
    }

    // Every command the CLI's help lists has a help of its own whose usage line names it, is
    // in the usage error and in the manual's synopsis; the synopsis names no other command.
    void cliHelpManualAndUsageNameEveryCommand() {
        const QStringList commands = cliCommands();
        // The count is fixed, so a new command has to be added here; it also catches a help text
        // from which no command could be read.
        QCOMPARE(commands.size(), 6);
        // Started without arguments, the program must answer with its usage error, which is
        // searched for each command below.
        const Run mistake = run({}, {}, {}, QStringLiteral(ORVANE_CLI));
        QCOMPARE(mistake.exitCode, 2);
        const QString synopsis = manualSource(QStringLiteral("orvane-cli.1"))
                                     .section(QStringLiteral("# SYNOPSIS"), 1, 1)
                                     .section(QStringLiteral("\n# "), 0, 0);
        // In scdoc, stars mark bold and underscores underlined text. "*orvane-cli* *--port*
        // _device_ *bridge*" gives "bridge", and so does the line without the port.
        static const QRegularExpression synopsisCommand(
            QStringLiteral("^\\*orvane-cli\\*(?: \\*--port\\* _device_)? \\*([a-z]+)\\*"),
            QRegularExpression::MultilineOption);
        QStringList documented;
        for (const QRegularExpressionMatch& match : synopsisCommand.globalMatch(synopsis))
            documented << match.captured(1);
        // Compared as sets, because a command may have several synopsis lines and the order need
        // not agree.
        QCOMPARE(QSet<QString>(documented.begin(), documented.end()),
                 QSet<QString>(commands.begin(), commands.end()));
        for (const QString& command : commands) {
            const Run help =
                run({command, QStringLiteral("--help")}, {}, {}, QStringLiteral(ORVANE_CLI));
            QCOMPARE(help.exitCode, 0);
            QVERIFY2(help.out.startsWith(QStringLiteral("Usage: orvane-cli %1 ").arg(command)),
                     qPrintable(help.out.section(QLatin1Char('\n'), 0, 0)));
            // The spaces on both sides keep a name from being found inside a longer word.
            QVERIFY2(mistake.err.contains(QStringLiteral(" %1 ").arg(command)),
                     qPrintable(command));
        }
        const Run help = run({QStringLiteral("--help")}, {}, {}, QStringLiteral(ORVANE_CLI));
        QVERIFY2(help.out.startsWith(QStringLiteral("Usage: orvane-cli [options]")),
                 qPrintable(help.out.section(QLatin1Char('\n'), 0, 0)));
    }

    // Each option a program's (or a command's) help lists is in its manual page.
    void manualNamesEveryOptionTheHelpLists_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("page");
        QTest::newRow("controller")
            << QStringLiteral(ORVANE_CONTROLLER) << QStringList{QStringLiteral("--help")}
            << QStringLiteral("orvane-controller.1");
        QTest::newRow("simulator")
            << QStringLiteral(ORVANE_BOARD_SIM) << QStringList{QStringLiteral("--help")}
            << QStringLiteral("orvane-board-sim.1");
        QTest::newRow("cli") << QStringLiteral(ORVANE_CLI) << QStringList{QStringLiteral("--help")}
                             << QStringLiteral("orvane-cli.1");
        // The rows come from the CLI's own help, read by running it once, so a new command gets
        // its row here without an edit.
        for (const QString& command : cliCommands())
            QTest::addRow("cli %s", qPrintable(command))
                << QStringLiteral(ORVANE_CLI) << QStringList{command, QStringLiteral("--help")}
                << QStringLiteral("orvane-cli.1");
    }

    void manualNamesEveryOptionTheHelpLists() {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, page);
        const Run help = run(arguments, {}, {}, program);
        QCOMPARE(help.exitCode, 0);
        const QStringList options = optionsIn(help.out);
        // Shows that options could be read from the help at all; with an empty list the loop below
        // would check nothing.
        QVERIFY(options.contains(QStringLiteral("--help")));
        const QString manual = manualSource(page);
        // The name must stand in bold with its closing star, so "*--user-folder*" would not do for
        // an option called "--user".
        for (const QString& option : options)
            QVERIFY2(manual.contains(QStringLiteral("*%1*").arg(option)), qPrintable(option));
    }

    // The simulator's manual describes every control command its help lists.
    void simulatorManualDescribesEveryControlCommand() {
        const Run help = run({QStringLiteral("--help")}, {}, {}, QStringLiteral(ORVANE_BOARD_SIM));
        const QString commands = help.out.section(QStringLiteral("Control commands"), 1, 1)
                                     .section(QStringLiteral("Options:"), 0, 0);
        static const QRegularExpression verb(QStringLiteral("^  ([a-z-]+)"),
                                             QRegularExpression::MultilineOption);
        const QString manual = manualSource(QStringLiteral("orvane-board-sim.1"))
                                   .section(QStringLiteral("# CONTROL COMMANDS"), 1, 1)
                                   .section(QStringLiteral("\n# "), 0, 0);
        int count = 0;
        for (const QRegularExpressionMatch& match : verb.globalMatch(commands)) {
            ++count;
            // A star or a space may follow the verb, as it can stand alone in bold or with its
            // arguments: both "*hangup*" and "*pir 3 on*" fit. The start of the line is required,
            // so a mention within a paragraph is not a description.
            const QRegularExpression described(QStringLiteral("^\\*%1[* ]").arg(match.captured(1)),
                                               QRegularExpression::MultilineOption);
            QVERIFY2(described.match(manual).hasMatch(), qPrintable(match.captured(1)));
        }
        // Fails when the help's headings or indentation change so that few or no commands are
        // found.
        QVERIFY(count >= 10);
    }
};

// Makes a QCoreApplication only, so the test itself needs no display; the windows belong to the
// programs it starts.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
