// The window's MQTT bridge against a real broker and the simulator: off by default; Comms >
// MQTT... typed in as an operator does writes the owner-only file and joins; commands from the
// broker move the window's controls and the board under the operator's locks, wait for the
// operator's hand, and change nothing the board did not answer; with a wrong password nothing
// joins and the window still drives the board; a head another bridge holds is left to it, and
// the line under the window says so.

#include "LiveSession.h"
#include "MenuClick.h"
#include "MosquittoBroker.h"
#include "MqttWatcher.h"
#include "bridge/BridgeConfigFile.h"
#include "bridge/CommandQueue.h"
#include "bridge/MqttBridge.h"
#include "mainwindow/ArrowsPanel.h"
#include "mainwindow/DesktopProgram.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TopBar.h"
#include "map/GlyphLabel.h"
#include "map/LimitStrip.h"
#include "map/MapWidget.h"
#include "mqttclient/MqttClient.h"
#include "session/AlarmPoll.h"
#include "session/NodeNames.h"
#include "session/OperatingState.h"
#include "settings/SettingsFile.h"
#include "windowbridge/ElidingLabel.h"
#include "windowbridge/WindowMqtt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

namespace {

// The usual limit for a message or a state change to arrive. The waits end as soon as their
// condition holds, so the full 5 s is spent only on a failure, or on a check that expects nothing.
constexpr int kArrivalMs = 5000;
// The topic prefix follows from the head name "den", which the dialog is given and which the saved
// configurations use too; changing one of them means changing all.
const QString kBase = QStringLiteral("orvane/den/");

// Types `text` over the content of the dialog's field `name`.
void retype(QWidget* dialog, const QString& name, const QString& text) {
    // Real key events are sent, not setText(), so validators and edit signals act as they do for a
    // person. Selecting all and pressing Backspace clears the old value even when the new text is
    // empty.
    auto* field = dialog->findChild<QLineEdit*>(name);
    QVERIFY2(field, qPrintable(name));
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// Fills the MQTT dialog the moment it opens, as an operator would, and presses OK.
void fillDialogWhenOpen(int port, const QString& password) {
    // The dialog is modal and blocks its opener, so the work is queued first and runs in the
    // dialog's own event loop. Port and password are captured by value because this function has
    // returned by then.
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
        // Checked on the filled field, before OK closes the dialog: the password must not be
        // readable on screen.
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("password"))->echoMode(),
                 QLineEdit::Password);
        QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
}

// The window on the simulator, joined to a broker from a saved configuration at its creation,
// as the program starts when the bridge is on; every message under the head is watched.
struct JoinedWindow {
    // The order of the members matters. The preferences take their path from dir, and destruction
    // runs backwards, so the bridge goes before the session, preferences and broker it was built
    // on or talks to.
    MosquittoBroker broker;
    LiveSession live;
    QTemporaryDir dir;
    QSettings preferences{dir.filePath(QStringLiteral("prefs.conf")), QSettings::IniFormat};
    std::unique_ptr<WindowMqtt> mqtt;
    MqttWatcher watcher;

    bool start() {
        if (!broker.start() || !live.startSimulator())
            return false;
        live.done();
        // The file and the enabled flag must both be in place before WindowMqtt is created,
        // because it is its creation that joins the broker here. The folder may not exist yet
        // under the test paths.
        QDir().mkpath(QFileInfo(WindowMqtt::configPath()).absolutePath());
        const auto settings = BridgeConfigFile::parse(broker.bridgeConfig(QStringLiteral("den")));
        // write() gives back a value that is true when something went wrong, so a true result ends
        // the start.
        if (!settings.settings ||
            BridgeConfigFile::write(WindowMqtt::configPath(), *settings.settings))
            return false;
        preferences.setValue(QStringLiteral("mqtt/enabled"), true);
        mqtt = std::make_unique<WindowMqtt>(window(), live.session, preferences);
        // The watcher subscribes only once the bridge is connected. What the bridge published
        // before that reaches the watcher only if the broker retained it; the tests expect such
        // lines to begin with 1 and live ones with 0, like MQTT's retain flag.
        return QTest::qWaitFor(
                   [this] {
                       return mqtt->bridge() &&
                              mqtt->bridge()->state() == MqttClient::State::Connected;
                   },
                   kArrivalMs) &&
               watcher.start(broker.port(), kBase + QStringLiteral("#"));
    }
    MainWindow& window() { return live.window(); }
    WindowParts parts() { return live.parts(); }
    bool publish(const QString& localTopic, const QByteArray& payload) {
        return broker.publish(kBase + localTopic, payload);
    }
    // Builds the whole expected line, for example "0 orvane/den/refused goto 2: busy: sending a
    // settings file", so the reason must match word for word.
    bool refused(const QString& reason, int ms = kArrivalMs) {
        return watcher.waitFor(QStringLiteral("0 %1refused %2").arg(kBase, reason), ms);
    }
    // The window's start holds the relays for its first 3 s (and a poll after).
    bool relaysFree() {
        return QTest::qWaitFor(
            [this] {
                // Both must hold: the timed test alarm of the start is over, and the session no
                // longer counts any alarm as present.
                return !live.session.alarmPoll().isTestAlarmTiming() &&
                       live.session.state().isAlarmClear();
            },
            kArrivalMs);
    }
    // The head as the simulator has it, "pan,tilt" in board values.
    QString simulatorHead() {
        // Takes the first state line that mentions the head and skips the 7 characters of ", head
        // ", so a line ending in ", head 176,80" gives "176,80".
        const QString line = live.simulator.state().filter(QStringLiteral("head ")).value(0);
        return line.mid(line.indexOf(u", head ") + 7);
    }
};

// What holds the operator's hand in a test of the waiting commands.
enum class Hold { NodeDragged, PositionMarkerDragged, LimitMarkerDragged, PadButton, JogKey };

} // namespace

// Each test builds its own broker, simulator and window, so none depends on the state another
// left. What they share is the temporary folder, where each uses its own file name, and the one
// configuration path, which is cleared between them.
class TestWindowMqtt : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    // Moves the QStandardPaths locations to test folders before any path is asked for, so that a
    // developer's own settings are not touched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Runs before every test function and every data row. A configuration left by the previous one
    // would otherwise be found by the next window.
    void init() { QFile::remove(WindowMqtt::configPath()); }

    // Goes through the whole path once: dialog, saved file, joined bridge, then one command after
    // another. The order matters, since each lock is raised, seen to refuse, and removed again
    // before the next command that it would block.
    void setUpFromTheMenuTheWindowObeysTheBrokerUnderItsLocks() {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        LiveSession live;
        QVERIFY(live.startSimulator());
        live.done();
        MainWindow& window = live.window();
        const WindowParts parts(window);
        QSettings preferences(m_dir.filePath(QStringLiteral("on.conf")), QSettings::IniFormat);
        WindowMqtt mqtt(window, live.session, preferences);
        // Off by default: no bridge and nothing under the window.
        QVERIFY(!mqtt.bridge());
        QVERIFY(!window.findChild<QLabel*>(QStringLiteral("lblMqttState")));

        // The callback only queues the typing. The menu pick returns once the dialog has been
        // closed, so the file can be examined right after it.
        MenuClick::pick(window, QStringLiteral("mnuComms"), QStringLiteral("mnuCMqtt"), [&broker] {
            fillDialogWhenOpen(broker.port(), QLatin1StringView(MosquittoBroker::kPassword));
        });
        // Qt reports the owner's rights and those of the current user as separate flags. The user
        // flags for reading and writing are masked out; a group, other or execute right that
        // remains makes the comparison fail.
        QCOMPARE(QFile::permissions(WindowMqtt::configPath()) &
                     ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Read back through the bridge's own parser, which shows that the file is usable at the
        // next start and not merely present.
        const auto saved = BridgeConfigFile::read(WindowMqtt::configPath());
        QVERIFY2(saved.settings, qPrintable(saved.error));
        QCOMPARE(saved.settings->password, QLatin1StringView(MosquittoBroker::kPassword));
        QVERIFY(mqtt.bridge());
        QTRY_COMPARE_WITH_TIMEOUT(mqtt.bridge()->state(), MqttClient::State::Connected, kArrivalMs);
        auto* state = window.findChild<QLabel*>(QStringLiteral("lblMqttState"));
        QVERIFY(state && state->text().contains(u"connected"));
        // The status line is visible to anyone at the screen, so it must not carry the password,
        // even when the join succeeds.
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
        // The OFF message shows that the alarm's end was published; the session's own state is
        // awaited as well, because the relay command that follows depends on it.
        QVERIFY(watcher.waitFor(QStringLiteral("0 %1alarm/2 OFF").arg(kBase), kArrivalMs));
        QTRY_VERIFY_WITH_TIMEOUT(live.session.state().isAlarmClear(), kArrivalMs);

        // A relay set switches the window's toggle and, through it, the board's relay.
        QVERIFY(broker.publish(kBase + QStringLiteral("relay/1/set"), "ON"));
        QTRY_VERIFY_WITH_TIMEOUT(parts.fmeArrows().relayToggle(1)->isChecked(), kArrivalMs);
        // The state line lists both relays in order: "on off" means relay 1 switched and relay 2
        // was left alone.
        QTRY_VERIFY_WITH_TIMEOUT(live.simulator.state().join(u'\n').contains(u"relays on off"),
                                 kArrivalMs);
        // The mode follows too, and locks the goto as it locks the operator.
        QVERIFY(broker.publish(kBase + QStringLiteral("mode/set"), "Stepping Action"));
        // The mode was sent by its name; index 1 is the entry of that name in the window's list.
        QTRY_COMPARE_WITH_TIMEOUT(parts.fmeTopBar().modeList()->currentIndex(), 1, kArrivalMs);
        QVERIFY(watcher.waitFor(QStringLiteral("0 %1mode Stepping Action").arg(kBase), kArrivalMs));
        // The same goto as before, now with no alarm showing, so the reason in the refusal can
        // only come from the mode.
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
        // The holder is a bare client without a window; it needs a queue for incoming commands,
        // though this test sends none.
        CommandQueue queue(8);
        MqttClient holder(settings, topics, QStringLiteral("orvane-study-ttyUSB0"), queue);
        // start() returns an error text, and an empty one means that joining has begun.
        QCOMPARE(holder.start(), QString());
        // The holder must be connected before the window tries to join; otherwise it would be open
        // which of the two gets the head.
        QTRY_COMPARE_WITH_TIMEOUT(holder.state(), MqttClient::State::Connected, kArrivalMs * 2);
        LiveSession live;
        QVERIFY(live.startSimulator());
        live.done();
        MainWindow& window = live.window();
        QSettings preferences(m_dir.filePath(QStringLiteral("held.conf")), QSettings::IniFormat);
        WindowMqtt mqtt(window, live.session, preferences);
        MenuClick::pick(window, QStringLiteral("mnuComms"), QStringLiteral("mnuCMqtt"), [&broker] {
            fillDialogWhenOpen(broker.port(), QLatin1StringView(MosquittoBroker::kPassword));
        });
        QVERIFY(mqtt.bridge());
        // This join too gets twice the usual time. HeldByOther, not Refused, is expected: the
        // broker accepts the user and password, and the head name alone is the obstacle.
        QTRY_COMPARE_WITH_TIMEOUT(mqtt.bridge()->state(), MqttClient::State::HeldByOther,
                                  kArrivalMs * 2);
        auto* state = window.findChild<ElidingLabel*>(QStringLiteral("lblMqttState"));
        QVERIFY(state);
        const QString line =
            QStringLiteral("MQTT stopped: orvane/den is held by another bridge, "
                           "orvane-study-ttyUSB0: not joining (each board needs a head name "
                           "of its own)");
        // fullText() is the complete message, while text() is what fits on the line. The holder's
        // client name is part of it, so the operator can tell which computer to look at.
        QCOMPARE(state->fullText(), line);
        // Longer than the window is wide: cut short with "…", whole in the tooltip.
        QVERIFY2(state->text().endsWith(u'\u2026') && line.startsWith(state->text().chopped(1)),
                 qPrintable(state->text()));
        QCOMPARE(state->toolTip(), line);
        // The holder was not disturbed.
        QTest::qWait(1000);
        QCOMPARE(holder.state(), MqttClient::State::Connected);
        holder.stop();
    }

    void silentBoardObeysNothingAndTheWindowShowsNothingForIt() {
        JoinedWindow joined;
        QVERIFY(joined.start());
        // While the relays are held at the start, a relay command would be refused for that reason
        // and would not reach the silent board.
        QVERIFY(joined.relaysFree());
        const WindowParts parts = joined.parts();
        QPushButton* relay2 = parts.fmeArrows().relayToggle(2);
        QVERIFY(joined.watcher.waitFor(QStringLiteral("1 %1availability online").arg(kBase),
                                       kArrivalMs));
        // Marks where the record stands before the board falls silent, so that the later search
        // does not trip over messages that were true when they were sent.
        const qsizetype linesBefore = joined.watcher.lines().size();
        joined.live.simulator.control(QStringLiteral("silent on"));

        // The first command waits out the reply and finds the board gone.
        QVERIFY(joined.publish(QStringLiteral("relay/2/set"), "ON"));
        // Allows 10 s instead of 5, because the refusal comes only after the session has given up
        // waiting for the board's reply.
        QVERIFY(joined.refused(QStringLiteral("relay 2 ON: the board did not answer"), 10000));
        QVERIFY(joined.live.disconnectedShown());
        QVERIFY(joined.watcher.waitFor(QStringLiteral("0 %1availability offline").arg(kBase),
                                       kArrivalMs));
        // The next ones are refused at once, and nothing in the window moves for any of them.
        const QPointF markerPlace = parts.fmeNodes().nodeMarker(15)->twipsTopLeft();
        QVERIFY(joined.publish(QStringLiteral("relay/2/set"), "ON"));
        QVERIFY(joined.publish(QStringLiteral("mode/set"), "1"));
        QVERIFY(joined.publish(QStringLiteral("goto"), "2"));
        // The refusals repeat the payload as it was sent, so the mode appears here as "mode 1" and
        // not by its name.
        for (const char* command : {"relay 2 ON", "mode 1", "goto 2"})
            QVERIFY(joined.refused(QStringLiteral("%1: refused: the board is disconnected")
                                       .arg(QLatin1StringView(command))));
        // Toggle, colour, mode list and marker are compared separately, since a control could
        // change its look without the others following.
        QVERIFY(!relay2->isChecked());
        QCOMPARE(relay2->property("relayColour").toString(), QStringLiteral("#ff0000"));
        QCOMPARE(parts.fmeTopBar().modeList()->currentIndex(), 0);
        QCOMPARE(parts.fmeNodes().nodeMarker(15)->twipsTopLeft(), markerPlace);
        // Looks only at live messages after the mark. A position counts as a claim when a digit
        // follows "pan", so one published as unknown does not fail the test.
        const QStringList claims =
            joined.watcher.lines()
                .mid(linesBefore)
                .filter(QRegularExpression(
                    QStringLiteral("^0 %1(relay/2 ON|mode Stepping|position \\{\"pan\":\\d)")
                        .arg(kBase)));
        QVERIFY2(claims.isEmpty(), qPrintable(claims.join(u'\n')));

        // Found again, the board is online with its relays unknown.
        joined.live.simulator.control(QStringLiteral("silent off"));
        // The board does not have to be noticed by itself: the operator's own menu command is what
        // brings it back.
        MenuClick::pick(joined.window(), QStringLiteral("mnuComms"),
                        QStringLiteral("mnuCFindBoard"));
        QVERIFY(joined.watcher.waitFor(QStringLiteral("0 %1availability online").arg(kBase),
                                       kArrivalMs));
        // A fresh subscriber receives what the broker has retained, hence the leading 1. It shows
        // what a newcomer would be told: the relay is unknown, not the state from before the
        // silence.
        MqttWatcher relay;
        QVERIFY(relay.start(joined.broker.port(), kBase + QStringLiteral("relay/2")));
        QVERIFY(relay.waitFor(QStringLiteral("1 %1relay/2 None").arg(kBase), kArrivalMs));
        // The window is held to the same rule: after the break the head's position is unknown
        // until the board is given one.
        QCOMPARE(parts.stbStatus().panelText(1), QStringLiteral("Pan: ?"));
    }

    void remoteGotoMovesMarkerStatusAndPositionAndTheNextJogStartsThere() {
        JoinedWindow joined;
        QVERIFY(joined.start());
        MainWindow& window = joined.window();
        const WindowParts parts = joined.parts();
        QVERIFY(joined.publish(QStringLiteral("goto"), "2"));
        // Node 2 lies at pan 176 and tilt 80 in board values; the same numbers are checked in the
        // status bar and, through the markers, on the map.
        QVERIFY(joined.watcher.waitFor(
            QStringLiteral("0 %1position {\"pan\":176,\"tilt\":80}").arg(kBase), kArrivalMs));
        MapWidget& map = parts.fmeNodes();
        // Marker 15 shows the head's position, so after the goto it must lie exactly on the marker
        // of node 2.
        QCOMPARE(map.nodeMarker(15)->twipsTopLeft(), map.nodeMarker(2)->twipsTopLeft());
        QCOMPARE(parts.stbStatus().panelText(1), QStringLiteral("Pan: 176"));
        QCOMPARE(parts.stbStatus().panelText(2), QStringLiteral(" Tilt:80"));

        // A short jog to the right goes on from node 2, not from where the head was before.
        window.activateWindow();
        // Key events go to the focus widget, and there is none until the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Right);
        // A jog lasts as long as its key is down; 50 ms moves the head a little without running it
        // far.
        QTest::qWait(50);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Right);
        const QStringList head = joined.simulatorHead().split(u',');
        // A jog to the right lowers pan and leaves tilt alone. Starting from 176, a result such as
        // "170,80" passes; 176 would mean no movement, and 140 or less a jog that ran too far or
        // began elsewhere.
        QCOMPARE(head.value(1), QStringLiteral("80"));
        QVERIFY2(head.value(0).toInt() < 176 && head.value(0).toInt() > 140,
                 qPrintable(head.join(u',')));
    }

    void remoteCommandsWaitForTheOperatorsHand_data() {
        QTest::addColumn<int>("hold");
        QTest::addColumn<QString>("reason");
        const QString dragging = QStringLiteral("refused: the operator is dragging on the map");
        const QString jogging = QStringLiteral("refused: the operator is jogging the head");
        // The enum is passed as int, which QTest can store in a column without registering a type
        // for it.
        QTest::newRow("node held") << int(Hold::NodeDragged) << dragging;
        QTest::newRow("position marker held") << int(Hold::PositionMarkerDragged) << dragging;
        QTest::newRow("limit marker held") << int(Hold::LimitMarkerDragged) << dragging;
        QTest::newRow("pad button held") << int(Hold::PadButton) << jogging;
        QTest::newRow("jog key held") << int(Hold::JogKey) << jogging;
    }

    void remoteCommandsWaitForTheOperatorsHand() {
        QFETCH(int, hold);
        QFETCH(QString, reason);
        JoinedWindow joined;
        QVERIFY(joined.start());
        MainWindow& window = joined.window();
        const WindowParts parts = joined.parts();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget* held = nullptr;
        // Picks the widget to press. For the jog key it stays null, and that is what later chooses
        // key events over mouse events, both for the press and for the release.
        switch (Hold(hold)) {
        case Hold::NodeDragged:
            held = parts.fmeNodes().nodeMarker(1);
            break;
        case Hold::PositionMarkerDragged:
            held = parts.fmeNodes().nodeMarker(15);
            break;
        case Hold::LimitMarkerDragged:
            held = parts.fmePanAlter().maxMarker();
            break;
        case Hold::PadButton:
            held = parts.fmeArrows().directionButton(4);
            break;
        case Hold::JogKey:
            break;
        }
        // The press is left without its release, so the hand counts as busy while the event loop
        // below keeps handling messages.
        if (held)
            QTest::mousePress(held, Qt::LeftButton, {}, held->rect().center());
        else
            QTest::keyPress(QApplication::focusWidget(), Qt::Key_Home);

        QVERIFY(joined.publish(QStringLiteral("goto"), "2"));
        QVERIFY(joined.refused(QStringLiteral("goto 2: ") + reason));
        // A refusal message alone would not prove that the board was spared, so the head's place
        // is checked as well. 176,80 is where the goto would have taken it.
        QVERIFY(joined.simulatorHead() != QStringLiteral("176,80"));

        if (held)
            QTest::mouseRelease(held, Qt::LeftButton, {}, held->rect().center());
        else
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Home);
        // The refused goto is not kept for later, so it has to be published again once the hand is
        // off. Its success also shows that the release really cleared the lock.
        QVERIFY(joined.publish(QStringLiteral("goto"), "2"));
        QTRY_COMPARE_WITH_TIMEOUT(joined.simulatorHead(), QStringLiteral("176,80"), kArrivalMs);
    }

    void remoteCommandsWaitWhileADialogOfTheWindowIsOpen() {
        JoinedWindow joined;
        QVERIFY(joined.start());
        // The result is carried out as a flag and checked after the dialog has closed, because a
        // QVERIFY inside the callback would return from the callback only. Starting as false, it
        // also fails the test if the callback never runs.
        bool refusedWhileOpen = false;
        joined.live.dialogs.whileOpen = [&joined, &refusedWhileOpen] {
            refusedWhileOpen =
                joined.publish(QStringLiteral("goto"), "2") &&
                joined.refused(QStringLiteral("goto 2: refused: a dialog of the window is open"));
        };
        MenuClick::pick(joined.window(), QStringLiteral("mnuFile"), QStringLiteral("mnuFOpen"));
        // The callback refers to locals of this test, so it is removed as soon as the dialog is
        // done with it.
        joined.live.dialogs.whileOpen = nullptr;
        QVERIFY(refusedWhileOpen);
        QVERIFY(joined.simulatorHead() != QStringLiteral("176,80"));
        // With the dialog closed the same command must work, which shows that it was the open
        // dialog that refused it.
        QVERIFY(joined.publish(QStringLiteral("goto"), "2"));
        QTRY_COMPARE_WITH_TIMEOUT(joined.simulatorHead(), QStringLiteral("176,80"), kArrivalMs);
    }

    // A goto published while File > Open sends a file is refused at once with its reason, not
    // carried out seconds later when the Open is over.
    void commandDuringAnOpenIsRefusedAsBusy() {
        JoinedWindow joined;
        QVERIFY(joined.start());
        SettingsFile::Values values{};
        const std::array<int, 6> head{0, 40, 5, 0, 6, 50};
        std::copy(head.begin(), head.end(), values.begin());
        // Each node takes two neighbouring values after the six of the head: node 0 gets 20 and
        // 200 at places 6 and 7, node 1 gets 30 and 190 at 8 and 9. The four values from 36 on
        // follow the nodes.
        for (int n = 0; n < SettingsFile::kNodes; ++n) {
            values[6 + 2 * n] = 20 + 10 * n;
            values[7 + 2 * n] = 200 - 10 * n;
        }
        values[36] = 220;
        values[37] = 30;
        values[38] = 220;
        values[39] = 30;
        const QString file = m_dir.filePath(QStringLiteral("busy.ovs"));
        // save() returns something true on failure, as write() does above.
        QVERIFY(!SettingsFile::save(file, values));
        joined.live.simulator.control(QStringLiteral("received"));

        // Published by another program 2 s into the Open, which takes about 13 s.
        joined.live.dialogs.whileOpen = [&joined] {
            // A separate process publishes, since the test's own thread is busy inside the Open by
            // then. It starts detached so that the callback returns at once and the dialog can
            // close; the sleep places the message in the middle of the sending.
            QProcess::startDetached(
                QStringLiteral("sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("sleep 2; mosquitto_pub -h 127.0.0.1 -p %1 -u %2 -P %3 -t %4 -m 2")
                     .arg(joined.broker.port())
                     .arg(QLatin1StringView(MosquittoBroker::kUser),
                          QLatin1StringView(MosquittoBroker::kPassword), kBase + QStringLiteral("goto"))});
        };
        // The path that the file dialog is to answer with, queued before the menu is picked.
        joined.live.dialogs.openPaths << file;
        QElapsedTimer open;
        open.start();
        MenuClick::pick(joined.window(), QStringLiteral("mnuFile"), QStringLiteral("mnuFOpen"));
        joined.live.dialogs.whileOpen = nullptr;
        // Guards the test itself: if the Open ended before the goto was published at 2 s, the
        // refusal below would prove nothing about a busy window.
        QVERIFY(open.elapsed() > 5000);
        // The refusal should have been sent during the Open, so 1 s is enough for it to show up
        // afterwards.
        QVERIFY(joined.refused(QStringLiteral("goto 2: busy: sending a settings file"), 1000));
        // The board must not have been sent the goto either, neither during the Open nor right
        // after it.
        QVERIFY(!joined.live.simulator.control(QStringLiteral("received")).contains(u"G2"));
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
        WindowMqtt mqtt(window, live.session, preferences);
        MenuClick::pick(window, QStringLiteral("mnuComms"), QStringLiteral("mnuCMqtt"), [&broker] {
            // Everything but the password is right, so the broker's refusal can have no other
            // cause.
            fillDialogWhenOpen(broker.port(), QStringLiteral("guessed"));
        });
        QVERIFY(mqtt.bridge());
        QTRY_COMPARE_WITH_TIMEOUT(mqtt.bridge()->state(), MqttClient::State::Refused, kArrivalMs);
        auto* state = window.findChild<QLabel*>(QStringLiteral("lblMqttState"));
        QVERIFY(state && state->text().startsWith(u"MQTT refused"));
        // The rejected password must not be shown either: it is often a slip of the real one.
        QVERIFY(!state->text().contains(u"guessed"));
        // The operator's relay toggle still reaches the board.
        QTRY_VERIFY_WITH_TIMEOUT(live.session.state().isAlarmClear(), kArrivalMs);
        // Clicked in the window, not published, since no bridge is joined. The alarm of the start
        // had to clear first, because it holds the relays.
        QTest::mouseClick(parts.fmeArrows().relayToggle(2), Qt::LeftButton);
        // "off on" is relay 2 switched and relay 1 untouched.
        QTRY_VERIFY_WITH_TIMEOUT(live.simulator.state().join(u'\n').contains(u"relays off on"),
                                 kArrivalMs);
    }

    // A node named in the window is offered at once as a preset of the window's bridge, and its
    // removal takes the preset away.
    void namingANodeOffersItAsAPresetAtOnce() {
        JoinedWindow joined;
        QVERIFY(joined.start());
        // The discovery topic of Home Assistant lies outside the head's own prefix, so the watcher
        // of JoinedWindow does not see it and a second one is needed.
        const QString preset = QStringLiteral("homeassistant/select/orvane_den/preset/config");
        MqttWatcher presets;
        QVERIFY(presets.start(joined.broker.port(), preset));
        // Uses the same preferences as the window's bridge, and is handed to the bridge before the
        // first name is set, so that the change itself is what triggers the message.
        NodeNames names(joined.preferences);
        joined.mqtt->useNodeNames(names);
        names.setName(5, QStringLiteral("Garage"));
        // Only the start of the line is awaited, up to the opening brace, because the rest of the
        // JSON is not this test's concern. The options are then checked to hold this one name and
        // no other.
        const QString offered =
            presets.waitForStart(QStringLiteral("0 %1 {").arg(preset), kArrivalMs);
        QVERIFY2(offered.contains(QStringLiteral("\"options\":[\"Garage\"]")), qPrintable(offered));
        names.setName(5, {});
        // An empty payload on a discovery topic tells Home Assistant to remove the entity, so the
        // expected line ends after the topic.
        QVERIFY(presets.waitFor(QStringLiteral("0 %1").arg(preset), kArrivalMs));
    }
};

// The tests press real widgets, so the generated main has to create a QApplication. The moc output
// is included below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestWindowMqtt)
#include "tst_windowmqtt.moc"
