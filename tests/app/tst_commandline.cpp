// The controller's command line: help, version, mistakes, and a start with the demo board.

#include <QProcess>
#include <QtTest>

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run run(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORVANE_CONTROLLER), arguments);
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
        for (const char* option : {"--help", "--version", "--demo", "--check-start"})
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
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
