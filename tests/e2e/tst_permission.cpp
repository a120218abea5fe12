// A serial device the user may not open is told apart from a missing one and from one another
// program holds. Runs the probe as an unprivileged user (root ignores access rights).

#include "SimulatorProcess.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <unistd.h>

class TestPermission : public QObject {
    Q_OBJECT

private slots:
    void deviceWithoutAccessRightsIsNoPermission() {
        if (geteuid() != 0)
            QSKIP("needs root to drop to an unprivileged user");
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            QSKIP("setpriv is not installed");
        SimulatorProcess simulator;
        QVERIFY(simulator.start());
        QProcess probe;
        probe.setWorkingDirectory(QStringLiteral("/"));
        probe.start(setpriv, {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                              QStringLiteral("--clear-groups"),
                              QStringLiteral(ORVANE_OPEN_PORT_PROBE), simulator.devicePath()});
        QVERIFY(probe.waitForFinished(10000));
        const QString answer = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
        if (answer.isEmpty())
            QSKIP(qPrintable(QStringLiteral("the probe could not run unprivileged: ") +
                             QString::fromUtf8(probe.readAllStandardError()).left(200)));
        QCOMPARE(answer, QStringLiteral("no-permission"));
    }
};

QTEST_GUILESS_MAIN(TestPermission)
#include "tst_permission.moc"
