// The window's MQTT bridge against a real broker and the simulator: off by default; Comms >
// MQTT... typed in as an operator does writes the owner-only file and joins; commands from the
// broker move the window's controls and the board under the operator's locks; with a wrong
// password nothing joins and the window still drives the board; a head another bridge holds is
// left to it, and the line under the window says so.

#include "LiveSession.h"
#include "MenuClick.h"
#include "MosquittoBroker.h"
#include "MqttWatcher.h"
#include "bridge/BridgeConfigFile.h"
#include "bridge/CommandQueue.h"
#include "bridge/MqttBridge.h"
#include "bridge/MqttClient.h"
#include "mainwindow/ArrowsPanel.h"
#include "mainwindow/ControllerSession.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TopBar.h"
#include "session/SessionState.h"
#include "windowbridge/WindowMqtt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

namespace {

constexpr int kArrivalMs = 5000;
const QString kBase = QStringLiteral("orvane/den/");

// Types `text` over the content of the dialog's field `name`.
void retype(QWidget* dialog, const QString& name, const QString& text) {
    auto* field = dialog->findChild<QLineEdit*>(name);
    QVERIFY2(field, qPrintable(name));
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// Fills the MQTT dialog the moment it opens, as an operator would, and presses OK.
void fillDialogWhenOpen(int port, const QString& password) {
    QTimer::singleShot(0, [port, password] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog && dialog->objectName() == u"frmMqtt");
        QTest::mouseClick(dialog->findChild<QCheckBox*>(QStringLiteral("chkMqttEnabled")),
                          Qt::LeftButton);
        retype(dialog, QStringLiteral("host"), QStringLiteral("127.0.0.1"));
        retype(dialog, QStringLiteral("port"), QString::number(port));
        retype(dialog, QStringLiteral("username"), QLatin1StringView(MosquittoBroker::kUser));
        retype(dialog, QStringLiteral("password"), password);
        retype(dialog, QStringLiteral("head"), QStringLiteral("den"));
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("password"))->echoMode(),
                 QLineEdit::Password);
        QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
}

} // namespace

class TestWindowMqtt : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() { QFile::remove(WindowMqtt::configPath()); }

    void setUpFromTheMenuTheWindowObeysTheBrokerUnderItsLocks() {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        LiveSession live;
        QVERIFY(live.startSimulator());
        live.done();
        MainWindow& window = live.window();
        const WindowParts parts(window);
        QSettings preferences(m_dir.filePath(QStringLiteral("on.conf")), QSettings::IniFormat);
        WindowMqtt mqtt(
            window, [&window](int mode) { window.chooseMode(mode); }, live.session, preferences);
        // Off by default: no bridge and nothing under the window.
        QVERIFY(!mqtt.bridge());
        QVERIFY(!window.findChild<QLabel*>(QStringLiteral("lblMqttState")));

        MenuClick::pick(window, QStringLiteral("mnuComms"), QStringLiteral("mnuCMqtt"), [&broker] {
            fillDialogWhenOpen(broker.port(), QLatin1StringView(MosquittoBroker::kPassword));
        });
        QCOMPARE(QFile::permissions(WindowMqtt::configPath()) &
                     ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const auto saved = BridgeConfigFile::read(WindowMqtt::configPath());
        QVERIFY2(saved.settings, qPrintable(saved.error));
        QCOMPARE(saved.settings->password, QLatin1StringView(MosquittoBroker::kPassword));
        QVERIFY(mqtt.bridge());
        QTRY_COMPARE_WITH_TIMEOUT(mqtt.bridge()->state(), MqttClient::State::Connected, kArrivalMs);
        auto* state = window.findChild<QLabel*>(QStringLiteral("lblMqttState"));
        QVERIFY(state && state->text().contains(u"connected"));
        QVERIFY(!state->text().contains(QLatin1StringView(MosquittoBroker::kPassword)));

        MqttWatcher watcher;
        QVERIFY(watcher.start(broker.port(), kBase + QStringLiteral("#")));
        // An alarm shown in the window is published, and a goto is refused while it shows.
        live.simulator.control(QStringLiteral("pir 2 on"));
        QVERIFY(watcher.waitFor(QStringLiteral("0 %1alarm/2 ON").arg(kBase), kArrivalMs));
        QVERIFY(broker.publish(kBase + QStringLiteral("goto"), "2"));
        QVERIFY(watcher.waitFor(
            QStringLiteral("0 %1refused goto 2: refused: an alarm is displayed").arg(kBase),
            kArrivalMs));
        live.simulator.control(QStringLiteral("pir 2 off"));
        QVERIFY(watcher.waitFor(QStringLiteral("0 %1alarm/2 OFF").arg(kBase), kArrivalMs));
        QTRY_VERIFY_WITH_TIMEOUT(live.session.state().isAlarmClear(), kArrivalMs);

        // A relay set switches the window's toggle and, through it, the board's relay.
        QVERIFY(broker.publish(kBase + QStringLiteral("relay/1/set"), "ON"));
        QTRY_VERIFY_WITH_TIMEOUT(parts.fmeArrows().chkRelayStatus(1)->isChecked(), kArrivalMs);
        QTRY_VERIFY_WITH_TIMEOUT(live.simulator.state().join(u'\n').contains(u"relays on off"),
                                 kArrivalMs);
        // The mode follows too, and locks the goto as it locks the operator.
        QVERIFY(broker.publish(kBase + QStringLiteral("mode/set"), "Stepping Action"));
        QTRY_COMPARE_WITH_TIMEOUT(parts.fmeTopBar().cmbModes()->currentIndex(), 1, kArrivalMs);
        QVERIFY(watcher.waitFor(QStringLiteral("0 %1mode Stepping Action").arg(kBase), kArrivalMs));
        QVERIFY(broker.publish(kBase + QStringLiteral("goto"), "2"));
        QVERIFY(watcher.waitFor(
            QStringLiteral("0 %1refused goto 2: refused: the board runs the head in Stepping "
                           "Action")
                .arg(kBase),
            kArrivalMs));
    }

    void aHeadHeldByAnotherBridgeIsLeftToItAndTheLineSaysSo() {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        // Another computer's bridge, given the same head name, joined first.
        const BridgeSettings settings =
            *BridgeConfigFile::parse(broker.bridgeConfig(QStringLiteral("den"))).settings;
        const BridgeTopics topics(settings.prefix, settings.head);
        CommandQueue queue(8);
        MqttClient holder(settings, topics, QStringLiteral("orvane-study-ttyUSB0"), queue);
        QCOMPARE(holder.start(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(holder.state(), MqttClient::State::Connected, kArrivalMs * 2);
        LiveSession live;
        QVERIFY(live.startSimulator());
        live.done();
        MainWindow& window = live.window();
        QSettings preferences(m_dir.filePath(QStringLiteral("held.conf")), QSettings::IniFormat);
        WindowMqtt mqtt(
            window, [&window](int mode) { window.chooseMode(mode); }, live.session, preferences);
        MenuClick::pick(window, QStringLiteral("mnuComms"), QStringLiteral("mnuCMqtt"), [&broker] {
            fillDialogWhenOpen(broker.port(), QLatin1StringView(MosquittoBroker::kPassword));
        });
        QVERIFY(mqtt.bridge());
        QTRY_COMPARE_WITH_TIMEOUT(mqtt.bridge()->state(), MqttClient::State::HeldByOther,
                                  kArrivalMs * 2);
        auto* state = window.findChild<QLabel*>(QStringLiteral("lblMqttState"));
        QVERIFY(state);
        QCOMPARE(state->text(),
                 QStringLiteral("MQTT stopped: orvane/den is held by another bridge, "
                                "orvane-study-ttyUSB0: not joining (each board needs a head name "
                                "of its own)"));
        // The holder was not disturbed.
        QTest::qWait(1000);
        QCOMPARE(holder.state(), MqttClient::State::Connected);
        holder.stop();
    }

    void wrongPasswordJoinsNothingAndTheWindowStillDrivesTheBoard() {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        LiveSession live;
        QVERIFY(live.startSimulator());
        live.done();
        MainWindow& window = live.window();
        const WindowParts parts(window);
        QSettings preferences(m_dir.filePath(QStringLiteral("wrong.conf")), QSettings::IniFormat);
        WindowMqtt mqtt(
            window, [&window](int mode) { window.chooseMode(mode); }, live.session, preferences);
        MenuClick::pick(window, QStringLiteral("mnuComms"), QStringLiteral("mnuCMqtt"), [&broker] {
            fillDialogWhenOpen(broker.port(), QStringLiteral("guessed"));
        });
        QVERIFY(mqtt.bridge());
        QTRY_COMPARE_WITH_TIMEOUT(mqtt.bridge()->state(), MqttClient::State::Refused, kArrivalMs);
        auto* state = window.findChild<QLabel*>(QStringLiteral("lblMqttState"));
        QVERIFY(state && state->text().startsWith(u"MQTT refused"));
        QVERIFY(!state->text().contains(u"guessed"));
        // The operator's relay toggle still reaches the board.
        QTRY_VERIFY_WITH_TIMEOUT(live.session.state().isAlarmClear(), kArrivalMs);
        QTest::mouseClick(parts.fmeArrows().chkRelayStatus(2), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(live.simulator.state().join(u'\n').contains(u"relays off on"),
                                 kArrivalMs);
    }
};

QTEST_MAIN(TestWindowMqtt)
#include "tst_windowmqtt.moc"
