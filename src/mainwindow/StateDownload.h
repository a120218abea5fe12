#pragma once

#include "ConfigurationPanels.h"

class AlarmPoll;
class DeviceLink;
class HeadCommands;
class MapHost;
class SessionState;
class UserDialogs;
struct StateRecord;

// GetData: reads the board's whole stored configuration with "Q" and shows it in the main
// window, the mode, speeds and dwell through their controls' own handling (so they go back to
// the board as those handlers send them). Decides the connected state: a download that gets
// no record, or a reply that cannot be one (see StateRecord::parse), shows the disconnected
// state; only one that succeeds clears it.
//
// Blocks the window thread for the whole download: at least the 1-s drain, and about 4 s more
// when the board is silent.
class StateDownload {
public:
    StateDownload(const WindowPanels& panels, DeviceLink& link, HeadCommands& commands,
                  UserDialogs& dialogs, SessionState& state, AlarmPoll& alarmPoll, MapHost& host);

    // Returns whether the download succeeded.
    bool GetData();
    // A record the board finder read: shown as a download shows it, but nothing is sent (the
    // board keeps its mode, speeds and head), and the session counts as connected.
    void showFoundBoard(const StateRecord& record);

private:
    BoardConfiguration configurationOf(const StateRecord& record) const;
    void finish(bool success);

    WindowPanels m_panels;
    ConfigurationPanels m_configuration;
    DeviceLink& m_link;
    HeadCommands& m_commands;
    UserDialogs& m_dialogs;
    SessionState& m_state;
    AlarmPoll& m_alarmPoll;
    MapHost& m_host;
};
