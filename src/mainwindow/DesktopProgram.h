#pragma once

#include "dialogs/TrackedDialogs.h"
#include "map/MapHost.h"
#include "session/BoardSession.h"
#include "session/ServoLimits.h"
#include "settings/SetupValues.h"

#include <QObject>
#include <memory>
#include <optional>

class Clock;
class ComPortChoices;
class HeadCommands;
class HeadConfiguration;
class MainWindow;
class SerialPort;
class SetupDialog;
class UserDialogs;

// One run of the program, on a board session assembled as the headless bridge's is. The setup
// dialog is its first window; each Done commits the setup and applies it (applySetup): the port
// is reopened, the main window created at the first Done and brought back into use at later
// ones, the limits drawn, the board's state downloaded, the dialog destroyed and the main window
// shown. The dialog is created again from setup.res at its next use.
class DesktopProgram final : public QObject, public MapHost {
    Q_OBJECT

public:
    DesktopProgram(SerialPort& port, Clock& clock, UserDialogs& dialogs, QObject* parent = nullptr);
    ~DesktopProgram() override;

    // Shows the setup dialog, centred.
    void start();

    // Each COM port opens the device the operator chose for it in `choices` (the setup dialog's
    // Devices…, which looks for serial adapters in `adapterFolder`); without it, the default.
    void usePortChoices(ComPortChoices& choices, const QString& adapterFolder);

    // The setup dialog, created from setup.res if it does not exist now.
    SetupDialog& setupDialog();
    bool hasSetupDialog() const { return m_setupDialog != nullptr; }
    // The main window; null until the first successful Done.
    MainWindow* mainWindow() const { return m_mainWindow.get(); }
    BoardSession& board() { return m_board; }
    DeviceLink& link() { return m_board.link(); }
    OperatingState& state() { return m_board.state(); }
    HeadConfiguration& configuration() { return m_board.configuration(); }
    HeadCommands& commands() { return m_board.commands(); }
    AlarmPoll& alarmPoll() { return m_board.alarmPoll(); }
    // Off until the main window's Comms, Look for the Board is checked.
    BoardFinder& boardFinder() { return m_board.boardFinder(); }
    const OperatorLock& operatorLock() const { return m_board.operatorLock(); }
    const SetupValues& setup() const { return m_setup; }

    // Done in the setup dialog: commitSetup, then applySetup; limits that cannot be used are
    // refused with a message naming the limit, and the dialog stays up.
    void onDoneClicked();
    // Returns whether the setup took effect (the port opened).
    bool applySetup();
    // File, Setup and Comms, Setup: the main window is disabled and the alarm poll stopped
    // until Done, or until the dialog is closed without it.
    void openSetupFromMenu();
    // The setup dialog closed without Done (a close button, Alt+F4, Escape): before the first
    // Done the program ends; from the menu the window is back in use as before, with nothing
    // committed (the working limits and the connected mark as they were when it opened).
    void closeSetupWithoutDone();

    // What the map, the pad and File > Open need of the session: committing the configuration's
    // working limits into setup.res, the status bar and the alarms.
    QString commitSetup() override;
    void reportError(const QString& text) override;
    void showPosition(bool dragging) override;
    void raiseTestAlarm(int alarm) override;

signals:
    // The main window was made (at the first Done), before its load.
    void mainWindowCreated(MainWindow& window);
    // The main window's close request was carried out: the port is closed, the program ends.
    void finished();

private:
    bool openPort();
    // The port opens COM port `number`'s device from its next open() on.
    void selectComPort(int number);
    QString deviceForPort(int number) const;
    void portStepOfLoad();
    void createMainWindow();
    void unloadSetupDialog();
    // Closes the port and ends the program (the main window's close, or the first setup
    // dialog's).
    void closeRequest();
    // True when `request` was put off until the link's wait under way has ended.
    bool deferredUntilTheWaitEnds(void (DesktopProgram::*request)());
    // Tells the operator why the dialog's limits are not those of setup.res, if they are not.
    void showSetupNotice();

    BoardSession m_board;
    // Every dialog of the run, counted open in the session state while it is asked.
    TrackedDialogs m_dialogs;
    SetupValues m_setup;
    // The setup last committed, while setup.res could not be written with it.
    std::optional<SetupValues> m_unsavedSetup;
    std::unique_ptr<SetupDialog> m_setupDialog;
    // What opening the setup dialog from the menu changed, given back when it closes without
    // Done.
    struct BeforeSetup {
        ServoLimits workingLimits;
        bool connected = false;
    };
    std::optional<BeforeSetup> m_beforeSetup;
    std::unique_ptr<MainWindow> m_mainWindow;
    ComPortChoices* m_portChoices = nullptr;
    QString m_adapterFolder;
};
