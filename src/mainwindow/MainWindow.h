#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>

class AlarmHistory;
class AlarmPreferences;
class DesktopNotifier;
class HistoryWindow;
class NodeNames;
class AlarmLamps;
class AlarmPoll;
class ArrowsPanel;
class BoardFinder;
class ConfigurationOnMap;
class DeviceLink;
class HeadCommands;
class MapHost;
class LimitStrip;
class MapWidget;
class OperatorLock;
class PirGrid;
class QAction;
class QLabel;
class QTimer;
class OperatingState;
class SettingsFileCommands;
class StateDownload;
class StatusPanels;
class TopBar;
class TrafficMonitor;
class UserDialogs;
class WindowConfigurationDisplay;

// The main window, the operator's working surface. The top bar (speeds, dwell, mode), the map with
// its limit strips, the PIR grid, the direction pad with the relay toggles, the alarm lamps,
// the DISCONNECTED flag and the status bar; the menus and the arrow-repeat timer.
//
// It shows the operating state (head position, alarm display, connection, setup open) and the
// board's configuration, and sends the operator's actions through the session's one sender of
// commands (HeadCommands). It makes its panels and the commands behind them (the
// download, File > Open and Save, the drags, the pad) and wires them; what others need of it is
// said by its functions, not by handing out its panels. The window is created once per run and
// then loaded (load()); its owner (DesktopProgram) opens the setup dialog and ends the program when
// the window asks for it.
class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    // `host` commits the limits and shows what the map and the pad report; every command the
    // window gives goes out through `commands`, whose configuration the window shows.
    MainWindow(DeviceLink& link, UserDialogs& dialogs, MapHost& host, OperatingState& state,
               HeadCommands& commands, AlarmPoll& alarmPoll, const OperatorLock& lock,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // The load: captions and outline placed, AlarmClear set, `reopenPort` run as the port step,
    // the mode list filled without a selection, the position panels written, the alarm poll
    // and its test-alarm timer started. Sends nothing to the board.
    void load(const std::function<void()>& reopenPort);

    // The board's stored configuration read and shown (Comms, Connected does the same); returns
    // whether the download succeeded.
    bool downloadBoardState();
    // Status bar panels 1 and 2 from the head position ("?" while it is not known); while a
    // marker is dragged over the map the tilt panel reads " Tilt: " (with a blank after the
    // colon), else " Tilt:".
    void showPosition(bool dragging = false);
    // A goto from outside the window took the head to stored node `node`: the head position,
    // the position marker and the status bar follow.
    void showHeadAtNode(int node);
    // The configuration's limits on the map and the strips: shaded and marked at the working
    // limits, labelled with the committed ones.
    void showLimits();

    // Adds View > Alarm History and shows what `history` has to tell the operator. The board
    // session records into it (BoardSession::recordAlarmsIn), as it does for the bridge.
    void attachHistory(AlarmHistory& history);
    // Calls the operator to each alarm `history` records (after attachHistory): a notification
    // through `notifier`, the urgency hint, a sound (`sound`; the desktop's bell when empty) and
    // the "last alarm" mark (whose click opens the history), as `preferences` say; View,
    // Preferences… edits them.
    void attachAlarmAlerts(AlarmHistory& history, AlarmPreferences& preferences,
                           DesktopNotifier& notifier, std::function<void()> sound = {});
    // The names of the stored nodes: shown on the markers' hover and in the alarm history's
    // rows (after attachHistory) and the alarm alerts, edited from a marker's menu.
    void attachNodeNames(NodeNames& names);
    // Comms, Look for the Board turns `finder` on and off; the status bar says what it does, and
    // a board it finds is shown as the download shows one, without sending anything.
    void attachBoardFinder(BoardFinder& finder);
    // Comms, Look for the Board checked or not, as the operator's preference says; the item is
    // unchecked until then.
    void setLookingForBoard(bool on);
    // The surface that holds the controls and takes the focus for the arrow keys (inside the
    // central widget, which scrolls it on a screen too small for it).
    QWidget* surface() const { return m_surface; }

signals:
    void setupRequested();
    // The operator checked or unchecked Comms, Look for the Board.
    void lookingForBoardChanged(bool on);
    void closeRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void onModeChosen(int index);
    void showLocks();
    void showAbout();

    DeviceLink& m_link;
    UserDialogs& m_dialogs;
    MapHost& m_host;
    OperatingState& m_state;
    HeadCommands& m_commands;
    AlarmPoll& m_alarmPoll;
    const OperatorLock& m_lock;
    QWidget* m_surface = nullptr;
    TopBar* m_topBar = nullptr;
    MapWidget* m_map = nullptr;
    LimitStrip* m_panStrip = nullptr;
    LimitStrip* m_tiltStrip = nullptr;
    PirGrid* m_pirGrid = nullptr;
    ArrowsPanel* m_arrows = nullptr;
    AlarmLamps* m_alarmLamps = nullptr;
    StatusPanels* m_status = nullptr;
    ConfigurationOnMap* m_mapView = nullptr;
    QLabel* m_disconnectedFlag = nullptr;
    QAction* m_connectedAction = nullptr;
    QAction* m_findBoardAction = nullptr;
    std::unique_ptr<WindowConfigurationDisplay> m_openedFileDisplay;
    SettingsFileCommands* m_settingsFiles = nullptr;
    std::unique_ptr<StateDownload> m_download;
    TrafficMonitor* m_trafficMonitor = nullptr;
    QAction* m_trafficMonitorAction = nullptr;
    QAction* m_historyAction = nullptr;
    HistoryWindow* m_historyWindow = nullptr;
    NodeNames* m_nodeNames = nullptr;
    QTimer* m_arrowRepeatTimer = nullptr;
};
