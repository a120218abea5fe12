/*
 * Adds the Help menu and serves its two entries: a manual window built on first use and then kept,
 * and a message box whose text is assembled from a fixed table. The window is owned by the main
 * window, so nothing here deletes it.
 */
#include "HelpMenu.h"

#include "dialogs/UserDialogs.h"
#include "platform/ProductInfo.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTextBrowser>
#include <QUrl>

namespace {

struct KeyUse {
    const char* keys;
    const char* use;
};

// Text only: the shortcuts are set where the actions are made, F1 below and Ctrl+O, Ctrl+S and
// Ctrl+Q in MainWindow::buildMenus, so a changed key must be changed here too. The list is shown
// in this order.
constexpr KeyUse kKeys[] = {
    {"Arrow keys", "move the head (hold for a steady move)"},
    {"Shift+arrow keys", "move the head by exactly one map unit per press"},
    {"Home", "send the head to the centre"},
    {"Alt+1, Alt+2", "switch relay 1 or 2"},
    {"Alt+P, Alt+T, Alt+D", "go to the pan speed, tilt speed or dwell"},
    {"Alt+M", "go to the mode list"},
    {"Mode list: arrow keys, Enter",
     "bring a mode up, then send it (Escape keeps the mode in force)"},
    {"Ctrl+O", "File, Open a settings file"},
    {"Ctrl+S", "File, Save the settings to a file"},
    {"Ctrl+Q", "File, Exit"},
    {"F1", "this manual"},
    {"Alt+F, Alt+V, Alt+C, Alt+H", "open the File, View, Comms or Help menu"},
};

} // namespace

HelpMenu::HelpMenu(QMenuBar& bar, UserDialogs& dialogs, QWidget& window)
    : QObject(&window)
    , m_dialogs(dialogs)
    , m_window(window) {
    QMenu* help = bar.addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    QAction* manual = help->addAction(QStringLiteral("&Manual"));
    manual->setObjectName(QStringLiteral("mnuHManual"));
    manual->setShortcut(QKeySequence(Qt::Key_F1));
    connect(manual, &QAction::triggered, this, &HelpMenu::showManual);
    QAction* keys = help->addAction(QStringLiteral("&Keyboard\u2026"));
    keys->setObjectName(QStringLiteral("mnuHKeyboard"));
    connect(keys, &QAction::triggered, this, [this] {
        m_dialogs.showMessage(&m_window, ProductInfo::productName(), keyboardList(),
                              UserDialogs::Icon::Information);
    });
}

QString HelpMenu::keyboardList() {
    QStringList lines;
    // The texts are read as Latin-1, so the table must hold no characters beyond it. The third row
    // gives "Home: send the head to the centre".
    for (const KeyUse& key : kKeys)
        lines << QStringLiteral("%1: %2").arg(QLatin1StringView(key.keys),
                                              QLatin1StringView(key.use));
    return lines.join(u'\n');
}

void HelpMenu::showManual() {
    if (!m_manual) {
        m_manual = new QTextBrowser(&m_window);
        // Without this flag a widget with a parent would be drawn inside the main window.
        m_manual->setWindowFlag(Qt::Window);
        m_manual->setObjectName(QStringLiteral("frmManual"));
        m_manual->setWindowTitle(ProductInfo::productName() + QStringLiteral(" - Manual"));
        m_manual->setOpenLinks(true);
        // Links within the manual open in this window; external ones are not passed to the
        // desktop's browser.
        m_manual->setOpenExternalLinks(false);
        m_manual->setSource(QUrl(QStringLiteral("qrc:/help/manual.html")));
        m_manual->resize(560, 620);
    }
    m_manual->show();
    m_manual->raise();
}
