#pragma once

#include "MenuClick.h"
#include "ScriptedDialogs.h"

// File > Open, File > Save and File > Setup as an operator chooses them: clicked in the menu bar
// (a greyed entry or a disabled window does nothing); for Open and Save `path` is first queued as
// the file dialog's answer.
namespace FileMenu {

inline void open(QMainWindow& window, ScriptedDialogs& dialogs, const QString& path) {
    dialogs.openPaths << path;
    MenuClick::pick(window, QStringLiteral("mnuFile"), QStringLiteral("mnuFOpen"));
}

inline void save(QMainWindow& window, ScriptedDialogs& dialogs, const QString& path) {
    dialogs.savePaths << path;
    MenuClick::pick(window, QStringLiteral("mnuFile"), QStringLiteral("mnuFSave"));
}

// Brings up the setup dialog: the main window is disabled and the alarm poll paused until Done.
inline void setup(QMainWindow& window) {
    MenuClick::pick(window, QStringLiteral("mnuFile"), QStringLiteral("mnuFSetup"));
}

} // namespace FileMenu
