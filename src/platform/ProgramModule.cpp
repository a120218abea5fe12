/*
 * Builds the module's path from the program's own folder, not the working directory, and loads the
 * library only when rootObject() first asks for it.
 */
#include "ProgramModule.h"

#include <QCoreApplication>
#include <QDir>

ProgramModule::ProgramModule(const QString& baseName) {
    m_loader.setFileName(QDir(folder()).filePath(QStringLiteral("lib%1.so").arg(baseName)));
    m_loader.setLoadHints(QLibrary::PreventUnloadHint);
}

// The QCoreApplication must already exist, because applicationDirPath() depends on it.
QString ProgramModule::folder() {
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QLatin1StringView(kFolderFromPrograms)));
}

QObject* ProgramModule::rootObject() {
    QObject* root = m_loader.instance();
    if (!root)
        m_error = m_loader.errorString();
    return root;
}
