#pragma once

#include "FileDialogFolder.h"
#include "settings/FileFailure.h"

#include <QObject>
#include <optional>

class DeviceLink;
class HeadCommands;
class MapHost;
class QWidget;
class UserDialogs;
class WindowConfigurationDisplay;

// File, Save and File, Open: the session's whole configuration to a settings file, and back
// into the configuration (which the window shows) and onto the board through the one upload
// sequence (ConfigurationUpload), which drives the controls' own handlers (mode, speeds, dwell, PIR
// boxes) as an operator would and teaches all fifteen nodes, with its progress and Cancel shown
// (OpenProgress). A file with a bad line is refused whole, with a message naming the line, before
// anything is shown or sent; a lost board or Cancel stops the upload where it is, with a message,
// and what was applied before stays. The file dialogs
// start in the working directory (where setup.res lives) and then in the folder last used.
class SettingsFileCommands final : public QObject {
    Q_OBJECT

public:
    // `window` is the parent of the dialogs; `display` shows an opened file's values.
    SettingsFileCommands(QWidget& window, WindowConfigurationDisplay& display, DeviceLink& link,
                         HeadCommands& commands, UserDialogs& dialogs, MapHost& host,
                         QObject* parent = nullptr);

    void onSaveChosen();
    void onOpenChosen();

    // The steps behind the file dialogs, for a chosen path.
    void save(const QString& path);
    void open(const QString& path);

private:
    void reportSaveFailure(FileFailure failure);

    QWidget& m_window;
    WindowConfigurationDisplay& m_display;
    DeviceLink& m_link;
    HeadCommands& m_commands;
    UserDialogs& m_dialogs;
    MapHost& m_host;
    FileDialogFolder m_folder;
};
