// How an alarm calls the operator: the desktop notification (checked on a private session bus
// whose notification service records each call) and its fallback, the "last alarm" mark that
// stays until clicked and opens the history, and the preferences that turn them off and on.

#include "MenuClick.h"
#include "WindowBench.h"
#include "history/AlarmHistory.h"
#include "mainwindow/AlarmPreferences.h"
#include "mainwindow/DesktopNotifier.h"
#include "mainwindow/LastAlarmMark.h"
#include "mainwindow/PreferencesDialog.h"
#include "session/NodeNames.h"

#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// A session bus of the test's own, with no services to activate: nothing on the machine's
// desktop answers on it.
class PrivateBus {
public:
    PrivateBus() {
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus "
                                  "Configuration 1.0//EN\" "
                                  "\"http://www.freedesktop.org/standards/dbus/1.0/"
                                  "busconfig.dtd\">\n<busconfig><type>session</type>"
                                  "<listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                                  "<policy context=\"default\"><allow send_destination=\"*\" "
                                  "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                  "<allow own=\"*\"/></policy>"
                                  "</busconfig>\n")
                       .arg(m_dir.path())
                       .toUtf8());
        file.close();
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                        QStringLiteral("--config-file=") + config});
        if (m_daemon.waitForStarted() && m_daemon.waitForReadyRead(5000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus() {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    // Each name is a connection of its own.
    QDBusConnection connect(const QString& name) const {
        return QDBusConnection::connectToBus(m_address, name);
    }
    bool isRunning() const { return !m_address.isEmpty(); }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

struct NotifyCall {
    QString summary;
    QString body;
    QVariantMap hints;
};

// Owns the notification service's name and records what is asked of it.
class NotificationRecorder final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QList<NotifyCall> calls;

public slots:
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap& hints, int) {
        calls.append({summary, body, hints});
        return uint(calls.size());
    }
};

void pollWith(WindowBench& bench, const QByteArray& text) {
    bench.port.readAll();
    bench.port.injectReceived(text);
    bench.poll.poll();
}

// The window with its history and alerts, notifying on `bus`, whose failures go to `fallback`.
struct AlertBench {
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat};
    WindowBench bench;
    AlarmHistory history{dir.filePath(QStringLiteral("history.sqlite")), settings};
    AlarmPreferences preferences{settings};
    NodeNames names{settings};
    QStringList fallback;
    int sounds = 0;
    DesktopNotifier notifier;

    explicit AlertBench(const QDBusConnection& bus)
        : notifier([bus] { return bus; },
                   [this](const QString& summary, const QString& body) {
                       fallback << summary + u'|' + body;
                   }) {
        bench.session.recordAlarmsIn(history);
        bench.window.attachHistory(history);
        bench.window.attachNodeNames(names);
        bench.window.attachAlarmAlerts(history, preferences, notifier, [this] { ++sounds; });
    }
    ~AlertBench() { history.waitUntilWritten(); }
    LastAlarmMark& mark() { return bench.parts.get<LastAlarmMark>("lastAlarmMark"); }
};

QDBusConnection noBus() {
    return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                         QStringLiteral("none"));
}

} // namespace

class TestAlarmAlerts : public QObject {
    Q_OBJECT

private slots:
    void notificationNamesTheInputAndItsNodeOncePerInput() {
        PrivateBus bus;
        QVERIFY(bus.isRunning());
        QDBusConnection service = bus.connect(QStringLiteral("service"));
        NotificationRecorder recorder;
        QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &recorder,
                                       QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
        AlertBench alerts(bus.connect(QStringLiteral("window")));
        alerts.names.setName(12, QStringLiteral("Back door"));

        pollWith(alerts.bench, "A2");
        pollWith(alerts.bench, "A2"); // the same display: no second call
        pollWith(alerts.bench, "A4"); // input 4 joins it
        QTRY_COMPARE(recorder.calls.size(), 2);
        QCOMPARE(recorder.calls[0].summary, QStringLiteral("PIR 2 alarm"));
        QVERIFY2(recorder.calls[0].body.contains(QStringLiteral("PIR input 2")) &&
                     recorder.calls[0].body.contains(QStringLiteral("alarm node 10")),
                 qPrintable(recorder.calls[0].body));
        QCOMPARE(recorder.calls[0].hints.value(QStringLiteral("urgency")).toInt(), 2);
        QCOMPARE(recorder.calls[1].summary, QStringLiteral("PIR 4 alarm"));
        QVERIFY(recorder.calls[1].body.contains(QStringLiteral("alarm node 12 (Back door)")));
        QVERIFY(alerts.fallback.isEmpty());

        pollWith(alerts.bench, ""); // cleared; the next report is a new alarm
        pollWith(alerts.bench, "A2");
        QTRY_COMPARE(recorder.calls.size(), 3);
        service.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    }

    void withoutTheServiceTheFallbackShowsIt_data() {
        QTest::addColumn<bool>("busRuns");
        QTest::newRow("bus without the service") << true;
        QTest::newRow("no bus at all") << false;
    }
    void withoutTheServiceTheFallbackShowsIt() {
        QFETCH(bool, busRuns);
        PrivateBus bus;
        if (busRuns)
            QVERIFY(bus.isRunning());
        AlertBench alerts(busRuns ? bus.connect(QStringLiteral("window")) : noBus());
        pollWith(alerts.bench, "A3");
        QTRY_COMPARE(alerts.fallback.size(), 1);
        QVERIFY(alerts.fallback[0].startsWith(QStringLiteral("PIR 3 alarm|")));
        QVERIFY(alerts.fallback[0].contains(QStringLiteral("alarm node 11")));
    }

    void markStaysAfterTheAlarmUntilClickedAndOpensTheHistory() {
        AlertBench alerts(noBus());
        MainWindow& window = alerts.bench.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(alerts.mark().isHidden());

        pollWith(alerts.bench, "A1");
        pollWith(alerts.bench, ""); // the PIR clears; the mark stays
        QVERIFY(!alerts.mark().isHidden());
        QVERIFY(alerts.mark().text().contains(QStringLiteral("PIR 1 alarm")));
        auto* history = window.findChild<QWidget*>(QStringLiteral("frmHistory"));
        QVERIFY(history);
        QVERIFY(history->isHidden());

        QTest::mouseClick(&alerts.mark(), Qt::LeftButton);
        QVERIFY(alerts.mark().isHidden());
        QVERIFY(history->isVisible());
    }

    // Real clicks on the dialog's boxes turn the notification and the mark off and the sound
    // on; the choice is kept for the next run and followed at the next alarm.
    void preferencesDialogTurnsAlertsOffAndKeepsTheChoice() {
        AlertBench alerts(noBus());
        MainWindow& window = alerts.bench.window;
        pollWith(alerts.bench, "A1");
        pollWith(alerts.bench, "");
        QCOMPARE(alerts.sounds, 0); // silent unless asked for
        QCOMPARE(alerts.fallback.size(), 1);
        QTest::mouseClick(&alerts.mark(), Qt::LeftButton);
        QVERIFY(
            MenuClick::pick(window, QStringLiteral("mnuView"), QStringLiteral("mnuVPreferences")));
        auto* dialog = window.findChild<PreferencesDialog*>(QStringLiteral("frmPreferences"));
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(dialog->notificationBox()->isChecked());
        QVERIFY(!dialog->soundBox()->isChecked()); // off until asked for
        QVERIFY(dialog->markBox()->isChecked());
        for (QCheckBox* box : {dialog->notificationBox(), dialog->soundBox(), dialog->markBox()})
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));

        QSettings kept(alerts.settings.fileName(), QSettings::IniFormat);
        alerts.settings.sync();
        QCOMPARE(kept.value(QStringLiteral("alarms/notification")).toBool(), false);
        QCOMPARE(kept.value(QStringLiteral("alarms/sound")).toBool(), true);
        QCOMPARE(kept.value(QStringLiteral("alarms/lastAlarmMark")).toBool(), false);

        pollWith(alerts.bench, "A2");
        QCOMPARE(alerts.fallback.size(), 1); // without a bus it would have gone there at once
        QVERIFY(alerts.mark().isHidden());
        QCOMPARE(alerts.sounds, 1);
    }
};

QTEST_MAIN(TestAlarmAlerts)
#include "tst_alarmalerts.moc"
