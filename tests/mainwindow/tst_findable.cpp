// Functions the operator can find: a tooltip on every control, Help with the manual (F1) and
// the keys, Ctrl+O / Ctrl+S / Ctrl+Q, "…" on entries that open a dialog, the relays' state in
// words, and controls out of use that look it.

#include "MenuClick.h"
#include "WindowBench.h"
#include "mainwindow/ArrowsPanel.h"
#include "mainwindow/StatusPanels.h"
#include "map/GlyphLabel.h"
#include "map/MapWidget.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QToolTip>
#include <QtTest>

namespace {

// The two casts that are not Qt input classes, GlyphLabel and StatusPanels, count because they
// answer clicks as well. A new kind of clickable widget has to be added here, or the tooltip test
// passes over it.
bool takesInput(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const GlyphLabel*>(widget) ||
           qobject_cast<const StatusPanels*>(widget);
}

// A failed QVERIFY returns from this helper only, not from the test that called it, so callers
// check currentTestFailed() straight after and leave. The window must be active, not just shown,
// for the simulated shortcuts to reach it.
void showActive(WindowBench& bench) {
    bench.window.show();
    bench.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&bench.window));
}

// Gives null when no action has that object name.
QAction* action(MainWindow& window, const char* name) {
    return window.findChild<QAction*>(QLatin1StringView(name));
}

// Compares neighbouring channels, so a slight tint still passes: 200, 190, 180 differs by 10 and
// 10 and is grey, while 255, 0, 0 fails on its first difference.
bool isGrey(const QColor& colour) {
    return std::abs(colour.red() - colour.green()) < 16 &&
           std::abs(colour.green() - colour.blue()) < 16;
}

} // namespace

// Each test function builds its own WindowBench, so recorded dialogs, wire traffic and relay
// states do not carry over from one test or data row to the next.
class TestFindable : public QObject {
    Q_OBJECT

private slots:
    void everyControlHasATooltip() {
        WindowBench bench;
        bench.window.show();
        QStringList missing;
        for (const QWidget* widget : bench.window.findChildren<QWidget*>()) {
            // isVisibleTo() leaves out widgets that are hidden themselves or sit in a hidden
            // parent. The names are gathered first, so that one failure lists every control
            // without a tip.
            if (takesInput(widget) && widget->isVisibleTo(&bench.window) &&
                widget->toolTip().isEmpty())
                missing << widget->objectName() + QStringLiteral(" (") +
                               QLatin1StringView(widget->metaObject()->className()) + u')';
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }

    // What a click hides is named where the operator points: the Nodes panel, a marker's goto,
    // the key of a control.
    void tooltipsNameTheHiddenClicksAndTheKeys_data() {
        // The control column holds an object name, index in parentheses included. The other column
        // needs to be only a part of the tip, in any letter case.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("says");
        QTest::newRow("status bar") << "stbStatus"
                                    << "Click \"Nodes:\"";
        QTest::newRow("step node") << "lblNode(2)"
                                   << "right-click: send the head there (goto)";
        QTest::newRow("alarm node") << "lblNode(9)"
                                    << "Right-click: raise a test alarm";
        QTest::newRow("relay") << "chkRelayStatus(1)"
                               << "(Alt+1)";
        QTest::newRow("pad") << "cmdDirection(4)"
                             << "(Home key)";
        QTest::newRow("pan speed") << "txtPan"
                                   << "(Alt+P)";
        QTest::newRow("mode") << "cmbModes"
                              << "(Alt+M)";
    }
    void tooltipsNameTheHiddenClicksAndTheKeys() {
        QFETCH(QString, control);
        QFETCH(QString, says);
        WindowBench bench;
        showActive(bench);
        if (QTest::currentTestFailed())
            return;
        auto* widget = bench.window.findChild<QWidget*>(control);
        QVERIFY(widget);
        // The pointer rests on the control: the toolkit asks it for its tip.
        const QPoint at = widget->rect().center();
        QTest::mouseMove(widget, at);
        // The help event is made by hand, which saves waiting for the toolkit's hover delay. It
        // carries the point in both widget and screen coordinates.
        QHelpEvent rest(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &rest);
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().contains(says, Qt::CaseInsensitive),
                 qPrintable(QToolTip::text()));
        // The tip belongs to the application and outlives the bench, so it is dismissed before the
        // next row looks for its own.
        QToolTip::hideText();
    }

    void f1OpensTheManualAndHelpListsTheKeys() {
        WindowBench bench;
        showActive(bench);
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(&bench.window, Qt::Key_F1);
        // The manual is found as a child of the main window, yet isWindow() below requires it to
        // stand as a window of its own.
        auto* manual = bench.window.findChild<QTextBrowser*>(QStringLiteral("frmManual"));
        QVERIFY(manual);
        QVERIFY(manual->isVisible());
        QVERIFY(manual->isWindow());
        const QString text = manual->toPlainText();
        QVERIFY2(text.contains(u"goto") && text.contains(u"Ctrl+S") && text.contains(u"Nodes:"),
                 qPrintable(text.left(200)));

        MenuClick::pick(bench.window, QStringLiteral("mnuHelp"), QStringLiteral("mnuHKeyboard"));
        // Exactly one message also shows that F1 above did not go through the message dialog.
        QCOMPARE(bench.dialogs.messages.size(), 1);
        for (const char* key : {"Ctrl+O", "Ctrl+S", "Ctrl+Q", "F1", "Home", "Alt+1"})
            QVERIFY2(bench.dialogs.messages[0].text.contains(QLatin1StringView(key)), key);
    }

    // Each key reaches its entry, and no two entries share a key.
    void ctrlKeysOpenSaveAndExit() {
        WindowBench bench;
        showActive(bench);
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(&bench.window, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(bench.dialogs.filters.size(), 1); // the open dialog asked, Cancel answered
        // Open and save both go through the recorded dialogs; the default suffix tells them apart.
        // It is still empty after Ctrl+O and holds "ovs" after Ctrl+S.
        QVERIFY(bench.dialogs.defaultSuffixes.isEmpty());
        QTest::keyClick(&bench.window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(bench.dialogs.defaultSuffixes, QStringList{QStringLiteral("ovs")});
        // The spy has to be connected before the key is pressed, since it counts only later
        // signals.
        QSignalSpy exits(action(bench.window, "mnuFExit"), &QAction::triggered);
        QTest::keyClick(&bench.window, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(exits.size(), 1);

        QList<QKeySequence> keys;
        for (const QAction* entry : bench.window.findChildren<QAction*>()) {
            // shortcuts() gives alternative keys too, not just the main one. Qt does not trigger
            // an action whose shortcut is ambiguous, so a shared key would leave both entries
            // dead.
            for (const QKeySequence& key : entry->shortcuts()) {
                QVERIFY2(!keys.contains(key), qPrintable(key.toString()));
                keys << key;
            }
        }
    }

    void entriesThatOpenADialogEndInAnEllipsis_data() {
        QTest::addColumn<QString>("entry");
        // False rows matter as much as true ones: an entry that acts at once must not end in the
        // ellipsis.
        QTest::addColumn<bool>("dialog");
        QTest::newRow("Open") << "mnuFOpen" << true;
        QTest::newRow("Save") << "mnuFSave" << true;
        QTest::newRow("File Setup") << "mnuFSetup" << true;
        QTest::newRow("Comms Setup") << "mnuCSetup" << true;
        QTest::newRow("About") << "mnuAbout" << true;
        QTest::newRow("Keyboard") << "mnuHKeyboard" << true;
        QTest::newRow("Exit") << "mnuFExit" << false;
        QTest::newRow("Look for the Board") << "mnuCFindBoard" << false;
    }
    void entriesThatOpenADialogEndInAnEllipsis() {
        QFETCH(QString, entry);
        QFETCH(bool, dialog);
        WindowBench bench;
        auto* item = bench.window.findChild<QAction*>(entry);
        QVERIFY(item);
        // The ending is the single character U+2026; three typed full stops would not match.
        QCOMPARE(item->text().endsWith(u'\u2026'), dialog);
    }

    // The relay's state in words beside its colour, switched with the mouse.
    void relayTogglesSayOnAndOff() {
        WindowBench bench;
        showActive(bench);
        if (QTest::currentTestFailed())
            return;
        QPushButton* relay = bench.parts.fmeArrows().relayToggle(2);
        // text() returns the label with its ampersand, which marks the 2 as the Alt key mnemonic.
        // The state stands on the second line.
        QCOMPARE(relay->text(), QStringLiteral("Relay &2\nOFF"));
        QTest::mouseClick(relay, Qt::LeftButton);
        QCOMPARE(bench.wire(), QList<QByteArray>{"D1"});
        QCOMPARE(relay->text(), QStringLiteral("Relay &2\nON"));
        QTest::mouseClick(relay, Qt::LeftButton);
        QCOMPARE(relay->text(), QStringLiteral("Relay &2\nOFF"));
    }

    // A window put out of use (the setup dialog open) greys its coloured buttons, which
    // otherwise keep their red, green and yellow; a click on them does nothing.
    void disabledControlsLookDisabled() {
        WindowBench bench;
        showActive(bench);
        if (QTest::currentTestFailed())
            return;
        QPushButton* relay = bench.parts.fmeArrows().relayToggle(1);
        QPushButton* up = bench.parts.fmeArrows().directionButton(0);
        const QPoint inside(4, 4); // inside the 2-pixel border
        // Both buttons must start out coloured, otherwise ones that are grey all the time would
        // pass the checks further down.
        QVERIFY(!isGrey(relay->grab().toImage().pixelColor(inside)));
        QVERIFY(!isGrey(up->grab().toImage().pixelColor(inside)));

        bench.state.setSetupOpen(true);
        // isEnabled() is also false when a parent is disabled, so this holds whether the button or
        // the whole window was put out of use.
        QVERIFY(!relay->isEnabled());
        QVERIFY2(isGrey(relay->grab().toImage().pixelColor(inside)),
                 qPrintable(relay->grab().toImage().pixelColor(inside).name()));
        QVERIFY2(isGrey(up->grab().toImage().pixelColor(inside)),
                 qPrintable(up->grab().toImage().pixelColor(inside).name()));
        QTest::mouseClick(relay, Qt::LeftButton);
        // Nothing was clicked before this, so an empty wire means the disabled relay sent no
        // command.
        QVERIFY(bench.wire().isEmpty());

        // Closing the setup must bring the colour back, so the grey cannot be a lasting change of
        // style.
        bench.state.setSetupOpen(false);
        QVERIFY(!isGrey(relay->grab().toImage().pixelColor(inside)));
    }
};

// Supplies a main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestFindable)
#include "tst_findable.moc"
