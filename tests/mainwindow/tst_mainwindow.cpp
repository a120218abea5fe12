// The main window on its own: the load, the map on the configuration's nodes, the View menu and
// the About box.

#include "MenuClick.h"
#include "WindowBench.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/TopBar.h"
#include "map/LimitStrip.h"
#include "map/MapWidget.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QtTest>

namespace {

// Reads the widget's own hide flag, not whether it is on screen. A child of a window that has not
// been shown is not visible, yet not hidden either, so the View menu test can check its groups
// without showing the window.
bool shown(const QWidget* widget) {
    return !widget->isHidden();
}

} // namespace

// Each test builds its own window, so a mode picked or a group hidden in one cannot carry over to
// the next.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void loadPlacesAndCaptionsWithoutSendingAnything() {
        WindowBench bench;
        QCOMPARE(bench.portSteps, 1);
        QVERIFY(bench.board.receivedLines().isEmpty());
        QComboBox* modes = bench.parts.fmeTopBar().modeList();
        QCOMPARE(modes->count(), 3);
        // Index -1 means no mode is chosen. Picking one sends its command, so a preselected entry
        // would go against a load that sends nothing.
        QCOMPARE(modes->currentIndex(), -1);
        QCOMPARE(modes->itemText(2), QStringLiteral("Sweeping Motion"));
        // The panel texts are compared to the letter, with the colon and space placed differently
        // in the pan and tilt captions.
        QCOMPARE(bench.parts.stbStatus().panelText(1), QStringLiteral("Pan: 255"));
        QCOMPARE(bench.parts.stbStatus().panelText(2), QStringLiteral(" Tilt:0"));
        QCOMPARE(bench.parts.stbStatus().panelText(3), QStringLiteral("Nodes:"));
        MapWidget* map = &bench.parts.fmeNodes();
        // The dead centre lines sit at 2783, not at half of the 5610 outline, which would be 2805.
        QCOMPARE(map->line(MapWidget::Line::DeadCentre1), QLineF(2783, 0, 2783, 5610));
        QCOMPARE(map->line(MapWidget::Line::DeadCentre2), QLineF(0, 2783, 5610, 2783));
        QCOMPARE(map->outline(), QRectF(0, 0, 5610, 5610));
        // The caption reads downwards because each letter stands on a line of its own.
        QCOMPARE(map->tiltCaption()->text().split(u'\n'), (QStringList{"T", "I", "L", "T"}));
        QVERIFY(bench.poll.isPolling());
        QVERIFY(bench.poll.isTestAlarmTiming());
        QVERIFY(!bench.parts.timer("arrowRepeatTimer").isActive());
        // The window is not shown here, so isVisibleTo() asks whether the label would appear if it
        // were.
        QVERIFY(!bench.parts.get<QLabel>("lblDisCon").isVisibleTo(&bench.window));
        QVERIFY(!bench.parts.action("mnuCGetData").isVisible());
        QVERIFY(bench.window.windowTitle().startsWith(QStringLiteral("Orvane Controller - ")));
    }

    void mapShowsTheNodesTheConfigurationHolds() {
        BoardModel board;
        VirtualClock clock;
        FakeSerialPort port{board, clock};
        ScriptedDialogs dialogs;
        BenchHost host;
        BoardSession session{port, clock};
        HeadConfiguration& configuration = session.configuration();
        // Nodes the session holds before the window is made (a board found, a bridge).
        configuration.setNode(3, {200, 100});
        // Node 13 is one end of the sweep line, so this also moves a line that the window has to
        // draw from the configuration when it is made.
        configuration.setNode(13, {10, 250});
        // The window is declared after the session whose parts it is given, so it is destroyed
        // first.
        MainWindow window{session.link(),
                          dialogs,
                          host,
                          session.state(),
                          session.commands(),
                          session.alarmPoll(),
                          session.operatorLock()};
        const MapWidget& map = WindowParts(window).fmeNodes();
        QCOMPARE(configuration.node(3), QPoint(200, 100));
        for (int node = 0; node < HeadConfiguration::kNodes; ++node)
            QCOMPARE(map.mapPointOfNode(node), configuration.node(node));
        // Node 12 was not set above and still has its start position; taking over the
        // configuration must not disturb the untouched nodes.
        QCOMPARE(map.mapPointOfNode(12), HeadConfiguration::kStartNodes[12]);
        QCOMPARE(map.alarmNumber(12)->twipsTopLeft(), map.nodeMarker(12)->twipsTopLeft());
        QCOMPARE(map.line(MapWidget::Line::Sweep), QLineF(map.nodeCentre(13), map.nodeCentre(14)));

        // From here the window already exists: the map has to follow a changed node by itself,
        // with no call from the test.
        configuration.setNode(11, {90, 80});
        // Node 14 is the other end of the sweep line, so the line must be redrawn although node 13
        // stays put.
        configuration.setNode(14, {240, 5});
        QCOMPARE(map.mapPointOfNode(11), QPoint(90, 80));
        QCOMPARE(map.alarmNumber(11)->twipsTopLeft(), map.nodeMarker(11)->twipsTopLeft());
        QCOMPARE(map.line(MapWidget::Line::Sweep), QLineF(map.nodeCentre(13), map.nodeCentre(14)));
    }

    void pickingAModeSendsItAndLocksTheControls() {
        WindowBench bench;
        // The list goes from -1 to 1, a real change, and the command carries the index: entry 1
        // sends "M1".
        bench.parts.fmeTopBar().modeList()->setCurrentIndex(1);
        QCOMPARE(bench.board.receivedLines(), QList<QByteArray>{"M1"});
        QCOMPARE(bench.state.mode(), 1);
        QVERIFY(!bench.parts.fmeNodes().nodeMarker(15)->isEnabled());
        QVERIFY(!bench.parts.fmeTopBar().pan()->box()->isEnabled());
        // The limit strips are not under the mode's lock and stay usable while the markers and
        // speeds are locked.
        QVERIFY(bench.parts.fmePanAlter().isEnabled());
        bench.parts.fmeTopBar().modeList()->setCurrentIndex(0);
        QCOMPARE(bench.state.mode(), 0);
        QVERIFY(bench.parts.fmeNodes().nodeMarker(15)->isEnabled());
    }

    void viewEntriesHideAndShowTheirGroups() {
        WindowBench bench;
        MapWidget* map = &bench.parts.fmeNodes();

        MenuClick::pick(bench.window, QStringLiteral("mnuView"), QStringLiteral("mnuVAlarmNodes"));
        QVERIFY(!bench.parts.action("mnuVAlarmNodes").isChecked());
        // Nodes 9 to 12 form the alarm group, and the number on each has to go along with its
        // marker.
        for (int i = 9; i <= 12; ++i) {
            QVERIFY(!shown(map->nodeMarker(i)));
            QVERIFY(!shown(map->alarmNumber(i)));
        }
        // A second pick shows the group again. The step node check further down relies on this, as
        // it expects node 9 to be shown.
        MenuClick::pick(bench.window, QStringLiteral("mnuView"), QStringLiteral("mnuVAlarmNodes"));
        QVERIFY(shown(map->nodeMarker(9)) && shown(map->alarmNumber(9)));

        MenuClick::pick(bench.window, QStringLiteral("mnuView"), QStringLiteral("mnuVSweepLine"));
        QVERIFY(!shown(map->nodeMarker(13)) && !shown(map->nodeMarker(14)));
        QVERIFY(!map->isLineVisible(MapWidget::Line::Sweep));
        // Marker 15 comes right after the sweep nodes 13 and 14 but does not belong to their
        // group.
        QVERIFY(shown(map->nodeMarker(15)));

        MenuClick::pick(bench.window, QStringLiteral("mnuView"), QStringLiteral("mnuVLimits"));
        QVERIFY(!shown(&bench.parts.fmePanAlter()) && !shown(&bench.parts.fmeTiltAlter()));
        QVERIFY(!map->isWorkAreaVisible());
        QVERIFY(!map->isLineVisible(MapWidget::Line::LimitTiltMax));

        MenuClick::pick(bench.window, QStringLiteral("mnuView"), QStringLiteral("mnuVStepNodes"));
        // Nodes 0 and 8 are the two ends of the step group; node 9, the first alarm node, must
        // stay.
        QVERIFY(!shown(map->nodeMarker(0)) && !shown(map->nodeMarker(8)) &&
                shown(map->nodeMarker(9)));
        MenuClick::pick(bench.window, QStringLiteral("mnuView"), QStringLiteral("mnuVCLines"));
        QVERIFY(!map->isLineVisible(MapWidget::Line::DeadCentre1));
    }

    // The first size is the smallest; the operator may make the window larger.
    void windowHasItsIconAndGrowsFromItsFirstSize() {
        WindowBench bench;
        MainWindow& w = bench.window;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Taken only after the window is exposed, when its size has settled; the sizes below are
        // worked out from it.
        const QSize before = w.size();
        QCOMPARE(w.surface()->size(), QSize(505, 459));
        // Smaller than its first size (a small screen), the surface keeps its size and scrolls.
        w.resize(before - QSize(100, 100));
        QCOMPARE(w.size(), before - QSize(100, 100));
        QCOMPARE(w.surface()->size(), QSize(505, 459));
        w.resize(before + QSize(200, 100));
        QCOMPARE(w.size(), before + QSize(200, 100));
        const QImage icon = w.windowIcon().pixmap(32, 32).toImage();
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.pixelColor(16, 2).alpha(), 255); // drawn, not a blank picture
    }

    void trafficMonitorStandsApartFromTheMapGroups() {
        WindowBench bench;
        // The menu is reached through one of its actions. The cast gives null if the first object
        // holding the action is not a menu, and the next check stops the test there.
        auto* view =
            qobject_cast<QMenu*>(bench.parts.action("mnuVLimits").associatedObjects().constFirst());
        QVERIFY(view);
        const QList<QAction*> actions = view->actions();
        const qsizetype traffic = actions.indexOf(&bench.parts.action("mnuVTraffic"));
        // indexOf() gives -1 for a missing action. At least 2 also keeps both lookups below inside
        // the list: limits, separator, traffic.
        QVERIFY(traffic >= 2);
        QVERIFY(actions[traffic - 1]->isSeparator());
        QCOMPARE(actions[traffic - 2], &bench.parts.action("mnuVLimits"));
    }

    void aboutRunsTitleAndProductNameTogether() {
        WindowBench bench;
        MenuClick::pickOnBar(bench.window, QStringLiteral("mnuAbout"));
        // A failed comparison leaves the test, so messages[0] is read only when there is a
        // message.
        QCOMPARE(bench.dialogs.messages.size(), 1);
        // No space stands between "About" and the product name; the joined form is what is
        // expected.
        QCOMPARE(bench.dialogs.messages[0].title, QStringLiteral("AboutOrvane Controller"));
        QCOMPARE(bench.dialogs.messages[0].icon, UserDialogs::Icon::Information);
        const QStringList lines = bench.dialogs.messages[0].text.split(QStringLiteral("\r\n"));
        // Three lines must be there before lines[2] is read. The middle one is not compared.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QStringLiteral("Orvane Controller"));
        QVERIFY(lines[2].startsWith(QStringLiteral(" Version 1.2")));
        // The licence the copyright file and the package's metadata give.
        QVERIFY(
            lines[2].contains(QStringLiteral("GNU General Public License, version 3 or later")));
    }
};

// Runs the private slots one after another; a failed check ends only its own slot.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
