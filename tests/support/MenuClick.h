#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QTest>
#include <functional>

// Picks a menu entry as the operator does: a left click on the menu's title in the menu bar, then
// a left click on the entry in the popup. Events take Qt's own route, so a disabled window, menu
// bar, menu or entry does what it does for the operator: nothing. The click that picks the entry
// returns only after the entry ran, modal dialogs included (a timer started before that click
// finds the dialog open; start it from `beforeItemClick`, as opening the menu runs the event
// loop). A missing or hidden menu or entry, or a popup that does not open, fails
// the running test with the entry's name and returns false.
namespace MenuClick {

namespace detail {

inline bool fail(const QString& what) {
    QTest::qFail(qPrintable(QStringLiteral("MenuClick: ") + what), __FILE__, __LINE__);
    return false;
}

// The window must be on screen for its menu bar to take clicks.
inline bool showWindow(QMainWindow& window) {
    if (!window.isVisible())
        window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return fail(QStringLiteral("window \"%1\" is not exposed").arg(window.objectName()));
    return true;
}

// Where the bar shows `action`, or an empty rectangle (with the test failed) when it shows none.
inline QRect titleOnBar(QMenuBar& bar, QAction* action, const QString& name) {
    const QRect title = bar.actionGeometry(action);
    if (!action->isVisible() || title.isEmpty())
        fail(QStringLiteral("\"%1\" is not shown on the menu bar").arg(name));
    return title;
}

} // namespace detail

// Clicks `itemName` in the menu `menuName` (mnuFile, mnuView, mnuComms, ...) of `window`.
inline bool pick(QMainWindow& window, const QString& menuName, const QString& itemName,
                 const std::function<void()>& beforeItemClick = {}) {
    const QString entry = menuName + QStringLiteral(" > ") + itemName;
    auto* menu = window.menuBar()->findChild<QMenu*>(menuName);
    if (!menu)
        return detail::fail(QStringLiteral("no menu \"%1\"").arg(menuName));
    QAction* item = nullptr;
    for (QAction* candidate : menu->actions())
        if (candidate->objectName() == itemName)
            item = candidate;
    if (!item)
        return detail::fail(QStringLiteral("no entry \"%1\"").arg(entry));
    if (!item->isVisible())
        return detail::fail(QStringLiteral("\"%1\" is hidden").arg(entry));
    if (!detail::showWindow(window))
        return false;

    QMenuBar& bar = *window.menuBar();
    const QRect title = detail::titleOnBar(bar, menu->menuAction(), menuName);
    if (title.isEmpty())
        return false;
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, title.center());
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 1000))
        return detail::fail(
            QStringLiteral("menu \"%1\" did not open for \"%2\"").arg(menuName, entry));

    const QRect place = menu->actionGeometry(item);
    if (place.isEmpty())
        return detail::fail(QStringLiteral("\"%1\" has no place in its menu").arg(entry));
    if (beforeItemClick)
        beforeItemClick();
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, place.center());
    // A greyed entry leaves its menu open; the operator closes it again.
    if (menu->isVisible())
        QTest::keyClick(menu, Qt::Key_Escape);
    return true;
}

// Clicks an entry that stands on the menu bar itself, without a menu (mnuAbout).
inline bool pickOnBar(QMainWindow& window, const QString& actionName) {
    QAction* action = nullptr;
    for (QAction* candidate : window.menuBar()->actions())
        if (candidate->objectName() == actionName)
            action = candidate;
    if (!action)
        return detail::fail(QStringLiteral("no entry \"%1\" on the menu bar").arg(actionName));
    if (!detail::showWindow(window))
        return false;
    const QRect title = detail::titleOnBar(*window.menuBar(), action, actionName);
    if (title.isEmpty())
        return false;
    QTest::mouseClick(window.menuBar(), Qt::LeftButton, Qt::NoModifier, title.center());
    return true;
}

} // namespace MenuClick
