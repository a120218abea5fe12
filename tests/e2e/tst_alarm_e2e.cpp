// The whole program against the board simulator on a pseudo-terminal, in wall time: a raised
// PIR input shows its alarm within a second, and clearing it ends the display.

#include "LiveSession.h"
#include "mainwindow/AlarmLamps.h"
#include "mainwindow/ArrowsPanel.h"
#include "mainwindow/DesktopProgram.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PirGrid.h"
#include "map/GlyphLabel.h"
#include "map/MapWidget.h"
#include "session/OperatingState.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// One pass through a full alarm: the simulator raises PIR 2, the bytes travel over the
// pseudo-terminal into the program, and the window's widgets are read directly. The same four
// places (lamp, bell, relay, map) are then checked again after clearing.
class TestAlarmEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void raisedPirShowsAndClearsItsAlarm() {
        LiveSession live;
        QVERIFY(live.startSimulator());
        SimulatorProcess& simulator = live.simulator;

        DesktopProgram& session = live.session;
        live.done();
        MainWindow* window = session.mainWindow();
        QVERIFY(window && session.state().isConnected());
        const WindowParts parts(*window);
        // Set before the alarm is raised, and the relay is confirmed off next, so that its later
        // change can only follow from the alarm.
        parts.fmePIRs().responseBox(3)->setChecked(true); // PIR 2 switches relay 2
        QVERIFY(!parts.fmeArrows().relayToggle(2)->isChecked());

        QLabel* lamp = parts.fmeAlarms().alarmLamp(2);
        GlyphLabel* bell = parts.fmeNodes().nodeMarker(10);
        QCOMPARE(simulator.control(QStringLiteral("pir 2 on")), QStringLiteral("ok"));
        // Polls for up to 1000 ms while the event loop keeps running. The checks after it do not
        // wait, so bell, relay and map must have changed by the time the lamp is red.
        QTRY_COMPARE_WITH_TIMEOUT(lamp->palette().color(QPalette::WindowText), QColor(255, 0, 0),
                                  1000);
        QCOMPARE(bell->colour(), QColor(255, 0, 255));
        QVERIFY(parts.fmeArrows().relayToggle(2)->isChecked());
        QVERIFY(!parts.fmeNodes().isEnabled());

        QCOMPARE(simulator.control(QStringLiteral("pir 2 off")), QStringLiteral("ok"));
        QTRY_COMPARE_WITH_TIMEOUT(lamp->palette().color(QPalette::WindowText), QColor(Qt::black),
                                  1000);
        // The bell returns to red, not to black as the lamp does; during the alarm it was magenta.
        QCOMPARE(bell->colour(), QColor(255, 0, 0));
        QVERIFY(!parts.fmeArrows().relayToggle(2)->isChecked());
        QVERIFY(parts.fmeNodes().isEnabled());
    }
};

QTEST_MAIN(TestAlarmEndToEnd)
#include "tst_alarm_e2e.moc"
