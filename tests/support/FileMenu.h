#pragma once

#include "ScriptedDialogs.h"
#include "WindowParts.h"

// File > Open and File > Save as an operator chooses them: `path` is queued as the file
// dialog's answer and the menu entry is triggered.
namespace FileMenu {

inline void open(const QObject& window, ScriptedDialogs& dialogs, const QString& path) {
    dialogs.openPaths << path;
    WindowParts(window).action(QStringLiteral("mnuFOpen")).trigger();
}

inline void save(const QObject& window, ScriptedDialogs& dialogs, const QString& path) {
    dialogs.savePaths << path;
    WindowParts(window).action(QStringLiteral("mnuFSave")).trigger();
}

} // namespace FileMenu
