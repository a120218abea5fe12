#pragma once

#include <QObject>

class HeadCommands;
class OperatorLock;
class StatusPanels;
class UserDialogs;
class QWidget;

// The Nodes panel (status bar panel 3) as an input: a click asks how many step nodes to
// activate, clips the answer to 1..8 (a number is rounded, halves to even, only to test the
// range; an answer within it is kept and sent as typed) and sends "N". An answer that is no
// number, or Cancel, changes nothing. The panel shows the configuration's count: as typed, or
// as read when the configuration takes another count from elsewhere.
class NodeCountInput final : public QObject {
    Q_OBJECT

public:
    NodeCountInput(StatusPanels& panels, HeadCommands& commands, UserDialogs& dialogs,
                   const OperatorLock& lock, QWidget* dialogParent, QObject* parent = nullptr);

    void onPanelClicked(int panel);

private:
    void onCountChanged(int count);

    StatusPanels& m_panels;
    HeadCommands& m_commands;
    UserDialogs& m_dialogs;
    const OperatorLock& m_lock;
    QWidget* m_dialogParent;
};
