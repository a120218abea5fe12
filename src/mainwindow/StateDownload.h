#pragma once

class AlarmPoll;
class DeviceLink;
class HeadCommands;
class MapWidget;
class OperatingState;
class QWidget;
class StatusPanels;
class TopBar;
class UserDialogs;
struct StateRecord;

// The download: reads the board's whole stored configuration with "Q" into the session's
// configuration, which the window shows; the mode, speeds and dwell go through their controls'
// own handling first (so they go back to the board as those handlers send them). Decides the
// connected state: a download that gets no record, or a reply that cannot be one (see
// StateRecord::parse), shows the disconnected state; only one that succeeds clears it.
//
// Takes the window thread for the whole download: at least the 1-s drain, and about 4 s more
// when the board is silent; the window stays painted meanwhile and shows the download's
// progress (DownloadProgress).
class StateDownload {
public:
    // `window` is the parent of the message; the top bar's inputs take the record's mode,
    // speeds and dwell, the map and the status bar show the head sent home.
    StateDownload(QWidget& window, TopBar& topBar, MapWidget& map, StatusPanels& status,
                  DeviceLink& link, HeadCommands& commands, UserDialogs& dialogs,
                  OperatingState& state, AlarmPoll& alarmPoll);

    // Returns whether the download succeeded.
    bool download();
    // A record the board finder read: taken as a download takes it, but nothing is sent (the
    // board keeps its mode, speeds and head), and the session counts as connected.
    void showFoundBoard(const StateRecord& record);

private:
    void finish(bool success);

    QWidget& m_window;
    TopBar& m_topBar;
    MapWidget& m_map;
    StatusPanels& m_status;
    DeviceLink& m_link;
    HeadCommands& m_commands;
    UserDialogs& m_dialogs;
    OperatingState& m_state;
    AlarmPoll& m_alarmPoll;
};
