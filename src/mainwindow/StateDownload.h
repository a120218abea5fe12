#pragma once

#include "WindowPanels.h"

class AlarmPoll;
class DeviceLink;
class SessionState;
class UserDialogs;
struct StateRecord;

// GetData: reads the board's whole stored configuration with "Q" and shows it in the main
// window, each value through its control's own handling (so the mode, speeds and dwell go back
// to the board as those handlers send them). Decides the connected state: a download that gets
// no record, or a reply that cannot be one (see StateRecord::parse), shows the disconnected
// state; only one that succeeds clears it.
//
// Blocks the window thread for the whole download: at least the 1-s drain, and about 4 s more
// when the board is silent.
class StateDownload {
public:
    StateDownload(const WindowPanels& panels, DeviceLink& link, UserDialogs& dialogs,
                  SessionState& state, AlarmPoll& alarmPoll);

    // Returns whether the download succeeded.
    bool GetData();
    // A record the board finder read: shown as a download shows it, but nothing is sent (the
    // board keeps its mode, speeds and head), and the session counts as connected.
    void showFoundBoard(const StateRecord& record);

private:
    void showRecord(const StateRecord& record);
    void placeNodes(const StateRecord& record);
    void placeStoredNodes(const StateRecord& record);
    void finish(bool success);
    void enableSettings(bool enabled);

    WindowPanels m_panels;
    DeviceLink& m_link;
    UserDialogs& m_dialogs;
    SessionState& m_state;
    AlarmPoll& m_alarmPoll;
};
