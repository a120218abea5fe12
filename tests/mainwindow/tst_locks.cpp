// The operator lock: in every locked state no mouse or key action on a locked control reaches
// the board or moves anything; where the arrow keys jog and when a repeat ends.

#include "FileMenu.h"
#include "SessionBench.h"
#include "TimerTick.h"
#include "WindowBench.h"
#include "mainwindow/AlarmLamps.h"
#include "mainwindow/ArrowsPanel.h"
#include "mainwindow/PirGrid.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/TopBar.h"
#include "mainwindow/UpDown.h"
#include "map/GlyphLabel.h"
#include "map/LimitStrip.h"
#include "map/MapWidget.h"
#include "session/OperatorLock.h"
#include "settings/SetupFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

enum class LockedState { SteppingAction, SweepingMotion, AlarmShown, SetupOpen };

QByteArray setupFileBytes() {
    QFile file(SetupFile::fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A press, a move of `by` pixels and a release on `widget`, all with `button`.
void pressDragRelease(QWidget* widget, Qt::MouseButton button, QPoint by) {
    const QPoint centre = widget->rect().center();
    QTest::mousePress(widget, button, {}, centre);
    QTest::mouseMove(widget, centre + by / 2);
    QTest::mouseMove(widget, centre + by);
    QTest::mouseRelease(widget, button, {}, centre + by);
}

// Everything the operator's actions could move.
struct Snapshot {
    int panPos = 0;
    int tiltPos = 0;
    QList<QPointF> nodes;
    QPointF panMaxMarker;
    QByteArray setupFile;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshotOf(const OperatingState& state, const WindowParts& parts) {
    Snapshot s{state.headPan(),
               state.headTilt(),
               {},
               parts.fmePanAlter().maxMarker()->twipsTopLeft(),
               setupFileBytes()};
    for (int i = 0; i < NodeTable::kNodes; ++i)
        s.nodes << parts.fmeNodes().nodeMarker(i)->twipsTopLeft();
    return s;
}

} // namespace

class TestLocks : public QObject {
    Q_OBJECT

private slots:
    void lockedControlsIgnoreMouseAndKeys_data() {
        QTest::addColumn<LockedState>("state");
        QTest::addColumn<bool>("limitsLocked");
        QTest::addColumn<bool>("padLocked");
        QTest::newRow("Stepping Action") << LockedState::SteppingAction << false << true;
        QTest::newRow("Sweeping Motion") << LockedState::SweepingMotion << false << true;
        QTest::newRow("alarm shown") << LockedState::AlarmShown << false << false;
        QTest::newRow("setup open from the menu") << LockedState::SetupOpen << true << true;
    }

    void lockedControlsIgnoreMouseAndKeys() {
        QFETCH(LockedState, state);
        QFETCH(bool, limitsLocked);
        QFETCH(bool, padLocked);
        SessionBench bench;
        bench.done(1);
        MainWindow& w = *bench.session.mainWindow();
        const WindowParts parts(w);
        bench.session.alarmPoll().pause();
        bench.session.alarmPoll().endTestAlarm();
        bench.session.alarmPoll().pause();
        parts.fmeTopBar().modeList()->setCurrentIndex(0);
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        switch (state) {
        case LockedState::SteppingAction:
            parts.fmeTopBar().modeList()->setCurrentIndex(1);
            break;
        case LockedState::SweepingMotion:
            parts.fmeTopBar().modeList()->setCurrentIndex(2);
            break;
        case LockedState::AlarmShown:
            bench.port.readAll();
            bench.port.injectReceived("A1");
            bench.session.alarmPoll().poll();
            break;
        case LockedState::SetupOpen:
            FileMenu::setup(*bench.session.mainWindow());
            break;
        }
        bench.board.clearReceivedLines();
        const Snapshot before = snapshotOf(bench.session.state(), parts);
        QTimer& repeat = parts.timer("arrowRepeatTimer");

        // The pad (it stays the operator's while an alarm locks the map): pressed, held, tapped
        // twice quickly, released.
        for (int i = 0; padLocked && i < ArrowsPanel::kDirections; ++i) {
            QPushButton* button = parts.fmeArrows().directionButton(i);
            QTest::mousePress(button, Qt::LeftButton);
            QVERIFY(!repeat.isActive());
            tick(repeat); // a tick that would fall while it is held
            QTest::mouseRelease(button, Qt::LeftButton);
            QTest::mouseDClick(button, Qt::LeftButton);
            QVERIFY(!repeat.isActive());
            QTest::mouseRelease(button, Qt::LeftButton);
        }
        // The arrow keys, wherever they land.
        for (QWidget* receiver :
             {static_cast<QWidget*>(&w), w.surface(), static_cast<QWidget*>(&parts.fmeNodes())}) {
            if (!padLocked)
                break;
            for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Left, Qt::Key_Home}) {
                QTest::keyPress(receiver, key);
                QVERIFY(!repeat.isActive());
                QTest::keyRelease(receiver, key);
            }
        }
        // Node markers dragged with either button, the position marker, a right press on a bell.
        for (const int node : {0, 3, 9, 13, 15})
            pressDragRelease(parts.fmeNodes().nodeMarker(node), Qt::LeftButton, {40, 30});
        pressDragRelease(parts.fmeNodes().nodeMarker(3), Qt::RightButton, {-30, 20});
        pressDragRelease(parts.fmeNodes().nodeMarker(10), Qt::RightButton, {0, 0});
        QVERIFY(!bench.session.alarmPoll().isTestAlarmTiming());
        QVERIFY(parts.fmeAlarms().alarmLamp(2)->palette().color(QPalette::WindowText) !=
                QColor(255, 0, 0));
        // Towards the end of the strip: no node lies beyond, so an allowed drop sends nothing.
        pressDragRelease(parts.fmePanAlter().maxMarker(), Qt::LeftButton, {20, 0});
        // The Nodes panel.
        StatusPanels* status = &parts.stbStatus();
        QTest::mouseClick(status, Qt::LeftButton, {}, QPoint(status->width() - 10, 5));
        QCOMPARE(bench.dialogs.questions.size(), limitsLocked ? 0 : 1);
        // The controls that follow the mode with the pad.
        if (padLocked) {
            QTest::mouseClick(parts.fmeArrows().relayToggle(1), Qt::LeftButton);
            QTest::mouseClick(parts.fmePIRs().findChildren<QCheckBox*>().first(), Qt::LeftButton);
            QTest::mouseClick(parts.fmeTopBar().pan()->spinner()->findChild<QToolButton*>(),
                              Qt::LeftButton);
            QVERIFY(!parts.fmeArrows().relayToggle(1)->isChecked());
        }

        QCOMPARE(bench.wire(), QList<QByteArray>{});
        Snapshot after = snapshotOf(bench.session.state(), parts);
        if (!limitsLocked) {
            // The limit strips stay the operator's outside the setup dialog.
            QVERIFY(after.panMaxMarker.x() > before.panMaxMarker.x());
            QVERIFY(after.setupFile != before.setupFile);
            after.panMaxMarker = before.panMaxMarker;
            after.setupFile = before.setupFile;
        }
        QCOMPARE(after.panPos, before.panPos);
        QCOMPARE(after.tiltPos, before.tiltPos);
        QCOMPARE(after.nodes, before.nodes);
        QVERIFY(after == before);
    }

    // After a failed download the PIR grid, the speeds and the mode list stay locked, look and
    // input, until a download succeeds: an alarm shown and ended meanwhile changes only the
    // map's lock.
    void failedDownloadLocksTheBoardsSettingsUntilOneSucceeds() {
        SessionBench bench;
        bench.board.setShortRecord(true); // it answers every command, but no record is whole
        bench.done(1);
        MainWindow& w = *bench.session.mainWindow();
        const WindowParts parts(w);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(parts.get<QLabel>("lblDisCon").isVisibleTo(&w));
        bench.session.alarmPoll().pause();
        bench.port.readAll();
        bench.port.injectReceived("A1");
        bench.session.alarmPoll().poll();
        QVERIFY(!parts.fmeNodes().isEnabled());
        bench.session.alarmPoll().poll();
        QVERIFY(parts.fmeNodes().isEnabled());

        bench.board.clearReceivedLines();
        QCheckBox* box = parts.fmePIRs().responseBox(7);
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::mouseClick(parts.fmeTopBar().pan()->spinner()->findChild<QToolButton*>(),
                          Qt::LeftButton);
        QComboBox* modes = parts.fmeTopBar().modeList();
        QTest::keyClick(modes, Qt::Key_Down);
        QTest::keyClick(modes, Qt::Key_Return);
        QCOMPARE(bench.wire(), QList<QByteArray>{});
        QVERIFY(!box->isChecked());
        QVERIFY(!parts.fmePIRs().isEnabled());
        QVERIFY(!parts.fmeTopBar().isEnabled());

        bench.board.setShortRecord(false);
        FileMenu::setup(w);
        bench.done(1);
        QVERIFY(!parts.get<QLabel>("lblDisCon").isVisibleTo(&w));
        QVERIFY(parts.fmePIRs().isEnabled());
        QVERIFY(parts.fmeTopBar().isEnabled());
        bench.board.clearReceivedLines();
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(bench.wire(), QList<QByteArray>{"R128"});
    }

    // A download whose record selects Stepping Action leaves the PIR grid open (the download
    // opens it after the mode's own handling locked it) while the speeds follow the mode. An
    // alarm shown and ended changes only the map's lock; the next choice of a mode puts the grid
    // under the mode again.
    void downloadInSteppingActionLeavesThePirGridOpenUntilTheNextModeChoice() {
        SessionBench bench;
        bench.board.pinRecordField(2, 1); // the download's own "M0" goes first
        bench.done(1);
        MainWindow& w = *bench.session.mainWindow();
        const WindowParts parts(w);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QComboBox* modes = parts.fmeTopBar().modeList();
        QCOMPARE(modes->currentIndex(), 1);
        QVERIFY(!parts.fmeTopBar().pan()->box()->isEnabled());
        QVERIFY(!parts.fmeArrows().isEnabled());
        bench.session.alarmPoll().pause();
        bench.port.readAll();
        bench.port.injectReceived("A2");
        bench.session.alarmPoll().poll();
        bench.session.alarmPoll().poll();

        bench.board.clearReceivedLines();
        QCheckBox* box = parts.fmePIRs().responseBox(7);
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(bench.wire(), QList<QByteArray>{"R128"});

        modes->setFocus();
        QTest::keyClick(modes, Qt::Key_Down); // Sweeping Motion
        QTest::keyClick(modes, Qt::Key_Return);
        QCOMPARE(modes->currentIndex(), 2);
        bench.board.clearReceivedLines();
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(bench.wire(), QList<QByteArray>{});
        QVERIFY(!parts.fmePIRs().isEnabled());
    }

    // The drag ends on the spot, without its drop: nothing more is sent, and the marker, which
    // taught nothing, is back where it was picked up.
    void alarmDuringADragEndsItOnTheSpot() {
        WindowBench bench;
        bench.configuration.setWorkingLimits({0, 255, 0, 255});
        bench.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bench.window));
        GlyphLabel* marker = bench.parts.fmeNodes().nodeMarker(3);
        const QPointF pickedUpAt = marker->twipsTopLeft();
        const QPoint centre = marker->rect().center();
        QTest::mousePress(marker, Qt::LeftButton, {}, centre);
        QTest::mouseMove(marker, centre + QPoint(20, 0));
        bench.port.readAll();
        bench.port.injectReceived("A2");
        bench.poll.poll();
        bench.board.clearReceivedLines();
        QTest::mouseMove(marker, centre + QPoint(40, 0));
        QTest::mouseRelease(marker, Qt::LeftButton, {}, centre + QPoint(40, 0));
        QCOMPARE(bench.wire(), QList<QByteArray>{});
        QCOMPARE(marker->twipsTopLeft(), pickedUpAt);
    }

    void arrowKeysJogFromTheStartAndOnlyWhereExpected() {
        SessionBench bench;
        bench.done(1);
        MainWindow& w = *bench.session.mainWindow();
        const WindowParts parts(w);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The focus starts on the window's surface, not in the first text box.
        QCOMPARE(QApplication::focusWidget(), w.surface());
        QTimer& repeat = parts.timer("arrowRepeatTimer");
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Left);
        QVERIFY(repeat.isActive());
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Left);
        QVERIFY(!repeat.isActive());

        // A focused control keeps its keys.
        QPushButton* relay = parts.fmeArrows().relayToggle(1);
        relay->setFocusPolicy(Qt::StrongFocus);
        relay->setFocus();
        QTest::keyPress(relay, Qt::Key_Down);
        QVERIFY(!repeat.isActive());
        QTest::keyRelease(relay, Qt::Key_Down);

        // A click on the map gives the keys back to the pad.
        QTest::mouseClick(&parts.fmeNodes(), Qt::LeftButton, {},
                          QPoint(5, parts.fmeNodes().height() - 5));
        QCOMPARE(QApplication::focusWidget(), w.surface());
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Up);
        QVERIFY(repeat.isActive());
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Up);
    }

    void modeListPopupKeepsItsArrowKeys() {
        WindowBench bench;
        MainWindow& w = bench.window;
        const WindowParts& parts = bench.parts;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QComboBox* modes = parts.fmeTopBar().modeList();
        modes->setCurrentIndex(0);
        bench.settle();
        modes->setFocus();
        QTest::keyClick(modes, Qt::Key_Down, Qt::AltModifier); // opens the list
        QWidget* popup = QApplication::activePopupWidget();
        QVERIFY(popup != nullptr);
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY(!parts.timer("arrowRepeatTimer").isActive());
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(modes->currentIndex(), 1);
        QCOMPARE(bench.wire(), QList<QByteArray>{"M1"});
    }

    // Each way a held key's repeat must end, whatever else happened meanwhile.
    void keyRepeatEndsWithItsKeyOrItsWindow_data() {
        QTest::addColumn<int>("ending");
        QTest::newRow("release after Tab onto a speed box") << 0;
        QTest::newRow("window loses activation") << 1;
        QTest::newRow("Stepping Action picked with the mouse") << 2;
    }

    void keyRepeatEndsWithItsKeyOrItsWindow() {
        QFETCH(int, ending);
        WindowBench bench;
        MainWindow& w = bench.window;
        const WindowParts& parts = bench.parts;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(QApplication::focusWidget(), w.surface());
        QTest::keyPress(w.surface(), Qt::Key_Right);
        QVERIFY(parts.timer("arrowRepeatTimer").isActive());
        QWidget other;
        switch (ending) {
        case 0: {
            QLineEdit* pan = parts.fmeTopBar().pan()->box();
            pan->setFocus();
            QVERIFY(parts.timer("arrowRepeatTimer").isActive());
            QTest::keyRelease(pan, Qt::Key_Right);
            break;
        }
        case 1:
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            break;
        case 2:
            parts.fmeTopBar().modeList()->setCurrentIndex(1);
            break;
        }
        QVERIFY(!parts.timer("arrowRepeatTimer").isActive());
    }

    void quickSecondTapOnAnArrowIsAPress() {
        WindowBench bench;
        bench.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bench.window));
        QPushButton* up = bench.parts.fmeArrows().directionButton(0);
        QTest::mouseClick(up, Qt::LeftButton);
        QTest::mouseDClick(up, Qt::LeftButton);
        QVERIFY(bench.parts.timer("arrowRepeatTimer").isActive());
        QTest::mouseRelease(up, Qt::LeftButton);
        QVERIFY(!bench.parts.timer("arrowRepeatTimer").isActive());
    }
};

QTEST_MAIN(TestLocks)
#include "tst_locks.moc"
