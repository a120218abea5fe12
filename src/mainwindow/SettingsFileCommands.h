#pragma once

#include "settings/FileFailure.h"

#include <QObject>
#include <optional>

class DeviceLink;
class MainWindow;
class MapHost;
class UserDialogs;

// File, Save and File, Open: the window's whole configuration to a settings file, and back
// into the window and onto the board. Open drives the controls' own handlers (mode, speeds,
// dwell, PIR boxes) as an operator would, and teaches all fifteen nodes, each command followed
// by the command pause. A failure stops it where it happens, with a message; what was applied
// before stays.
class SettingsFileCommands final : public QObject {
    Q_OBJECT

public:
    SettingsFileCommands(MainWindow& window, DeviceLink& link, UserDialogs& dialogs, MapHost& host,
                         QObject* parent = nullptr);

    void mnuFSave_Click();
    void mnuFOpen_Click();

    // The steps behind the file dialogs, for a chosen path.
    void save(const QString& path);
    void open(const QString& path);

private:
    void report(const char* action, FileFailure failure);
    void pause();

    MainWindow& m_window;
    DeviceLink& m_link;
    UserDialogs& m_dialogs;
    MapHost& m_host;
};
