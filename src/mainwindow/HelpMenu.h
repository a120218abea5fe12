#pragma once

#include <QObject>
#include <QString>

class QMenuBar;
class QTextBrowser;
class QWidget;
class UserDialogs;

// Help in the menu bar: the manual (F1), shipped inside the program and shown in a window of its
// own, so it reads the same without a network or an installed viewer; and the list of keys.
class HelpMenu final : public QObject {
    Q_OBJECT

public:
    // The menu goes at the end of `bar`; the manual's window and the key list belong to `window`.
    HelpMenu(QMenuBar& bar, UserDialogs& dialogs, QWidget& window);

    // Every key the main window answers to, one "key: what it does" a line.
    static QString keyboardList();

private:
    void showManual();

    UserDialogs& m_dialogs;
    QWidget& m_window;
    QTextBrowser* m_manual = nullptr;
};
