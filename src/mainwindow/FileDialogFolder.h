#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

// Where the settings-file dialogs start: the working directory, the folder setup.res is read
// from (the program's own folder may be read-only or thrown away by a build), and after a file
// was chosen, that file's folder for the rest of the run.
class FileDialogFolder {
public:
    QString current() const { return m_folder.isEmpty() ? QDir::currentPath() : m_folder; }
    void remember(const QString& chosenFile) { m_folder = QFileInfo(chosenFile).absolutePath(); }

private:
    QString m_folder;
};
