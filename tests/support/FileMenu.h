#pragma once

#include "ScriptedDialogs.h"
#include "WindowParts.h"

// File > Open, File > Save and File > Setup as an operator chooses them: the menu entry is
// triggered (a greyed entry does nothing); for Open and Save `path` is first queued as the file
// dialog's answer.
namespace FileMenu {

inline void open(const QObject& window, ScriptedDialogs& dialogs, const QString& path) {
    dialogs.openPaths << path;
    WindowParts(window).action(QStringLiteral("mnuFOpen")).trigger();
}

inline void save(const QObject& window, ScriptedDialogs& dialogs, const QString& path) {
    dialogs.savePaths << path;
    WindowParts(window).action(QStringLiteral("mnuFSave")).trigger();
}

// Brings up the setup dialog: the main window is disabled and the alarm poll paused until Done.
inline void setup(const QObject& window) {
    WindowParts(window).action(QStringLiteral("mnuFSetup")).trigger();
}

} // namespace FileMenu
