// Names for the stored nodes: kept per user, edited from a marker's menu (Shift with a right
// click) without a command to the board, shown on the marker's hover and in the alarm history's
// rows.

#include "WindowBench.h"
#include "history/AlarmHistory.h"
#include "history/EventColumns.h"
#include "historyview/EventListModel.h"
#include "historyview/HistoryWindow.h"
#include "map/GlyphLabel.h"
#include "map/MapWidget.h"
#include "session/NodeNames.h"

#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Checks the names an operator gives to stored nodes, from the settings store up to the places
// that show them. The first test works on NodeNames alone: it writes through one QSettings object
// and reads back through another on the same file. The other two attach the names to a bench
// window, change them, and look at the marker's tooltip, the commands on the wire or a history
// row. The helpers feed the alarm poll by hand and click popup menu entries found by object name.
void pollWith(WindowBench& bench, const QByteArray& text) {
    // Bytes left from before are thrown away, so the poll below reads just the given text; an
    // empty text makes it a poll without a report.
    bench.port.readAll();
    bench.port.injectReceived(text);
    bench.poll.poll();
}

// Clicks `item` of the open popup menu as the operator does.
void clickMenuItem(QMenu& menu, const char* item) {
    QAction* action = menu.findChild<QAction*>(QLatin1StringView(item));
    QVERIFY2(action, item);
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
}

} // namespace

class TestNodeNames : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void namesAreTrimmedCutAndKeptPerNode_data() {
        QTest::addColumn<int>("node");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("kept");
        QTest::newRow("plain") << 3 << "Gate"
                               << "Gate";
        QTest::newRow("blanks and a line break") << 0 << "  Loading\n bay "
                                                 << "Loading bay";
        // Sixty characters go in and 40 come back.
        QTest::newRow("too long") << 14 << QString(60, u'x') << QString(40, u'x');
        QTest::newRow("blank removes") << 5 << "   " << QString();
        // Node 14 above still keeps a name; 15 is ignored without an error and reads back empty.
        QTest::newRow("no stored node") << 15 << "Position" << QString();
    }
    void namesAreTrimmedCutAndKeptPerNode() {
        QFETCH(int, node);
        QFETCH(QString, given);
        QFETCH(QString, kept);
        const QString file = m_dir.filePath(QStringLiteral("names.ini"));
        // The rows share one file name, so a name kept by an earlier row would otherwise still be
        // there.
        QFile::remove(file);
        {
            // The inner block ends the first QSettings object, which writes its pending changes on
            // destruction, before the second one reads.
            QSettings settings(file, QSettings::IniFormat);
            NodeNames names(settings);
            // Gives the row that sets node 5 to blanks a name to remove.
            names.setName(5, QStringLiteral("Before"));
            names.setName(node, given);
        }
        QSettings settings(file, QSettings::IniFormat);
        const NodeNames names(settings);
        QCOMPARE(names.name(node), kept);
        // Node 3 named Gate is described as "3 (Gate)", the unnamed node 5 as plain "5".
        QCOMPARE(names.describe(node), kept.isEmpty()
                                           ? QString::number(node)
                                           : QStringLiteral("%1 (%2)").arg(node).arg(kept));
    }

    void shiftRightClickNamesANodeWithoutACommand() {
        QSettings settings(m_dir.filePath(QStringLiteral("menu.ini")), QSettings::IniFormat);
        NodeNames names(settings);
        WindowBench bench;
        bench.window.attachNodeNames(names);
        bench.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bench.window));
        GlyphLabel* marker = bench.parts.fmeNodes().nodeMarker(3);
        QVERIFY(marker->toolTip().startsWith(QStringLiteral("Node 3\n")));
        bench.settle();

        // Queued before the click, because the menu entry asks for the name and has stored it by
        // the time the click returns.
        bench.dialogs.answers << QStringLiteral("Gate");
        QTest::mouseClick(marker, Qt::RightButton, Qt::ShiftModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        // A node without a name offers nothing to remove.
        QVERIFY(!menu->findChild<QAction*>(QStringLiteral("mnuNodeRemoveName")));
        clickMenuItem(*menu, "mnuNodeName");
        QCOMPARE(names.name(3), QStringLiteral("Gate"));
        QVERIFY(marker->toolTip().startsWith(QStringLiteral("Node 3: Gate\n")));
        QCOMPARE(bench.wire(), QList<QByteArray>{}); // neither a goto nor a taught node

        QTest::mouseClick(marker, Qt::RightButton, Qt::ShiftModifier);
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        clickMenuItem(*menu, "mnuNodeRemoveName");
        QCOMPARE(names.name(3), QString());
        QVERIFY(marker->toolTip().startsWith(QStringLiteral("Node 3\n")));
        QCOMPARE(bench.wire(), QList<QByteArray>{});

        QTest::mouseClick(marker, Qt::RightButton); // without Shift: the goto, as ever
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(!bench.wire().isEmpty());
    }

    // The Node column names the alarm node, and follows a new name at once.
    void historyRowsShowTheNodeName() {
        QSettings settings(m_dir.filePath(QStringLiteral("history.ini")), QSettings::IniFormat);
        NodeNames names(settings);
        names.setName(10, QStringLiteral("Door"));
        WindowBench bench;
        AlarmHistory history(m_dir.filePath(QStringLiteral("history.sqlite")), settings);
        bench.session.recordAlarmsIn(history);
        bench.window.attachHistory(history);
        bench.window.attachNodeNames(names);
        pollWith(bench, "A2");
        // The report ends with this poll; the raise and the end together make the single row
        // expected below.
        pollWith(bench, "");
        history.waitUntilWritten();
        bench.window.findChild<QAction*>(QStringLiteral("mnuVHistory"))->trigger();
        auto* window = bench.window.findChild<HistoryWindow*>(QStringLiteral("frmHistory"));
        QTRY_COMPARE(window->model()->rowCount(), 1);
        const QModelIndex node = window->model()->index(0, EventColumns::Node);
        QCOMPARE(node.data().toString(), QStringLiteral("10 (Door)"));
        // The same index is read again without a reload: a row recorded under the old name must
        // give the new one.
        names.setName(10, QStringLiteral("Back door"));
        QCOMPARE(node.data().toString(), QStringLiteral("10 (Back door)"));
    }
};

QTEST_MAIN(TestNodeNames)
#include "tst_nodenames.moc"
