// Teaching a node with the mouse on the real window, against the board simulator on a
// pseudo-terminal: the head follows the drag, and the drop stores the node where it lies.

#include "LiveSession.h"
#include "mainwindow/DesktopProgram.h"
#include "mainwindow/MainWindow.h"
#include "map/GlyphLabel.h"
#include "map/MapWidget.h"
#include "session/OperatingState.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// "head 10,20" or the k-th pair of "nodes ..." from the simulator's state.
QString field(const QStringList& state, const QString& name, int index = 0) {
    for (const QString& line : state) {
        for (const QString& part : line.split(QStringLiteral(", "))) {
            if (part.startsWith(name + u' '))
                return part.mid(name.size() + 1).split(u' ').value(index);
        }
    }
    return {};
}

} // namespace

class TestDragEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void dragAndDropTeachesStepNode3() {
        LiveSession live;
        QVERIFY(live.startSimulator());
        SimulatorProcess& simulator = live.simulator;

        DesktopProgram& session = live.session;
        live.done();
        MainWindow* window = session.mainWindow();
        QVERIFY(window && session.state().isConnected());
        const WindowParts parts(*window);
        QVERIFY(QTest::qWaitForWindowExposed(window));

        GlyphLabel* node3 = parts.fmeNodes().nodeMarker(3);
        const auto onNode3 = [node3](QPoint mapPixels) {
            return mapPixels - node3->pos();
        };
        const QPoint start = node3->geometry().center();
        // Map point (100, 150) is twips (2200, 3300), pixels (146.67, 220).
        const QPoint target(147, 220);
        QTest::mousePress(node3, Qt::LeftButton, {}, onNode3(start));
        QTest::mouseMove(node3, onNode3((start + target) / 2));
        QTest::mouseMove(node3, onNode3(target));
        const QPoint point = parts.fmeNodes().mapPointOfNode(3);
        QCOMPARE(point, QPoint(100, 150));
        QCOMPARE(field(simulator.state(), QStringLiteral("head")), QStringLiteral("155,150"));

        QTest::mouseRelease(node3, Qt::LeftButton, {}, onNode3(target));
        QCOMPARE(field(simulator.state(), QStringLiteral("nodes"), 3), QStringLiteral("155,150"));
    }
};

QTEST_MAIN(TestDragEndToEnd)
#include "tst_drag_e2e.moc"
