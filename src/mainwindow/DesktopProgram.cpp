#include "DesktopProgram.h"

#include "MainWindow.h"
#include "SetupDialog.h"
#include "dialogs/UserDialogs.h"
#include "platform/ComPortChoices.h"
#include "platform/EventPump.h"
#include "platform/ProductInfo.h"
#include "platform/SerialDeviceMap.h"
#include "platform/SerialPort.h"
#include "session/HeadCommands.h"
#include "session/HeadConfiguration.h"
#include "settings/SetupCommit.h"
#include "settings/SetupFile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QTimer>

namespace {

// A timer, not a posted call: posted calls are handled inside the link's waits, timers only
// after them.
constexpr std::chrono::milliseconds kAfterTheWait{1};
// How often a request put off is tried again while a dialog's own event loop runs.
constexpr std::chrono::milliseconds kWhileADialogRuns{100};

QString notPresentText() {
    return QStringLiteral("COM Port not present or in use. Please select another.");
}

QString heldByOtherText() {
    return QStringLiteral("Another piece of software is using that port. Please close the software "
                          "or try another port.");
}

QString noPermissionHint() {
    return QStringLiteral(
        "\n\nThis user is not allowed to use that serial device. On Linux, ask for membership "
        "of the group that owns it (usually \"dialout\") and log in again.");
}

// Which device the port stands for (`device`), so that a wrong mapping is seen at once; nothing
// for a port number that maps to no device at all (none chosen).
QString deviceNote(int portNumber, const QString& device) {
    if (portNumber < kFirstPortNumber || portNumber > kLastPortNumber)
        return {};
    if (device.isEmpty())
        return QStringLiteral("\n\nCOM%1 names no device (ORVANE_COM%1 is empty).").arg(portNumber);
    return QStringLiteral("\n\nCOM%1 is %2.").arg(portNumber).arg(device);
}

} // namespace

DesktopProgram::DesktopProgram(SerialPort& port, Clock& clock, UserDialogs& dialogs,
                               QObject* parent)
    : QObject(parent)
    , m_board(port, clock, this)
    , m_dialogs(dialogs, m_board.state()) {}

DesktopProgram::~DesktopProgram() = default;

void DesktopProgram::start() {
    SetupDialog& dialog = setupDialog();
    dialog.show();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    showSetupNotice();
}

SetupDialog& DesktopProgram::setupDialog() {
    if (!m_setupDialog) {
        m_setupDialog = std::make_unique<SetupDialog>(m_setup, configuration());
        if (m_portChoices)
            m_setupDialog->setPortChoices(*m_portChoices, m_adapterFolder);
        // What was committed stays in force for the run, also when setup.res could not be
        // written: the dialog shows it, not the older file.
        if (m_unsavedSetup) {
            m_setup = *m_unsavedSetup;
            m_setupDialog->takeLoadNotice();
            m_setupDialog->showShared();
        }
        connect(m_setupDialog.get(), &SetupDialog::doneRequested, this,
                &DesktopProgram::onDoneClicked);
        connect(m_setupDialog.get(), &SetupDialog::closeRequested, this,
                &DesktopProgram::closeSetupWithoutDone);
    }
    return *m_setupDialog;
}

void DesktopProgram::showSetupNotice() {
    if (const QString notice = setupDialog().takeLoadNotice(); !notice.isEmpty())
        m_dialogs.showMessage(m_setupDialog.get(), ProductInfo::productName(), notice,
                              UserDialogs::Icon::Information);
}

void DesktopProgram::onDoneClicked() {
    // Limits that cannot be used are never committed: the dialog stays up for the operator to
    // correct them, and setup.res keeps what it held.
    if (const QString problem = configuration().limitProblem(); !problem.isEmpty()) {
        m_dialogs.showMessage(m_setupDialog.get(), ProductInfo::productName(),
                              problem + QStringLiteral("\nPlease correct the servo limits, then "
                                                       "press Done."),
                              UserDialogs::Icon::Error);
        return;
    }
    if (const QString error = commitSetup(); !error.isEmpty()) {
        m_dialogs.showMessage(m_setupDialog.get(), ProductInfo::productName(),
                              QStringLiteral("The setup could not be saved in %1: %2")
                                  .arg(SetupFile::fileName(), error),
                              UserDialogs::Icon::Error);
    }
    applySetup();
}

bool DesktopProgram::openPort() {
    const QString note = deviceNote(m_setup.comPortNo, deviceForPort(m_setup.comPortNo));
    switch (m_board.port().open()) {
    case PortOpenResult::Opened:
        return true;
    case PortOpenResult::HeldByOther:
        m_dialogs.showMessage(m_setupDialog.get(), ProductInfo::productName(),
                              heldByOtherText() + note, UserDialogs::Icon::Error);
        return false;
    case PortOpenResult::NoPermission:
        m_dialogs.showMessage(m_setupDialog.get(), ProductInfo::productName(),
                              notPresentText() + noPermissionHint() + note,
                              UserDialogs::Icon::Error);
        return false;
    case PortOpenResult::NotPresent:
        break;
    }
    m_dialogs.showMessage(m_setupDialog.get(), ProductInfo::productName(), notPresentText() + note,
                          UserDialogs::Icon::Error);
    return false;
}

void DesktopProgram::usePortChoices(ComPortChoices& choices, const QString& adapterFolder) {
    m_portChoices = &choices;
    m_adapterFolder = adapterFolder;
    if (m_setupDialog)
        m_setupDialog->setPortChoices(choices, adapterFolder);
}

QString DesktopProgram::deviceForPort(int number) const {
    return m_portChoices ? m_portChoices->deviceFor(number) : serialDeviceForPort(number);
}

void DesktopProgram::selectComPort(int number) {
    m_board.port().setDevice(deviceForPort(number));
}

bool DesktopProgram::applySetup() {
    if (m_board.port().isOpen())
        m_board.port().close();
    selectComPort(m_setup.comPortNo);
    if (!m_board.port().isOpen() && !openPort())
        return false;

    if (!m_mainWindow)
        createMainWindow();
    m_board.state().setSetupOpen(false);
    m_board.alarmPoll().resume();
    m_beforeSetup.reset();

    m_mainWindow->showLimits();
    m_mainWindow->downloadBoardState();

    unloadSetupDialog();
    m_mainWindow->show();
    return true;
}

void DesktopProgram::createMainWindow() {
    m_mainWindow = std::make_unique<MainWindow>(m_board.link(), m_dialogs, *this, m_board.state(),
                                                m_board.commands(), m_board.alarmPoll(),
                                                m_board.operatorLock());
    connect(m_mainWindow.get(), &MainWindow::setupRequested, this,
            &DesktopProgram::openSetupFromMenu);
    connect(m_mainWindow.get(), &MainWindow::closeRequested, this, &DesktopProgram::closeRequest);
    m_mainWindow->attachBoardFinder(m_board.boardFinder());
    emit mainWindowCreated(*m_mainWindow);
    m_mainWindow->load([this] { portStepOfLoad(); });
}

void DesktopProgram::portStepOfLoad() {
    if (m_board.port().isOpen())
        m_board.port().close();
    if (const int selected = setupDialog().selectedPort(); selected != 0)
        selectComPort(selected);
    // Other failures of this step go unreported, as the load goes on with the port closed;
    // a port taken by another program in this instant is worth a word.
    if (m_board.port().open() == PortOpenResult::HeldByOther)
        m_dialogs.showMessage(m_mainWindow.get(), ProductInfo::productName(), heldByOtherText(),
                              UserDialogs::Icon::Error);
}

void DesktopProgram::unloadSetupDialog() {
    if (!m_setupDialog)
        return;
    // Done runs inside the dialog's own button click: it goes once that click has returned.
    m_setupDialog->hide();
    m_setupDialog.release()->deleteLater();
}

void DesktopProgram::openSetupFromMenu() {
    if (!m_mainWindow || m_board.state().isSetupOpen())
        return;
    m_beforeSetup = BeforeSetup{configuration().workingLimits(), m_board.state().isConnected()};
    m_board.state().setConnected(false);
    m_board.state().setSetupOpen(true);
    m_board.alarmPoll().pause();
    SetupDialog& dialog = setupDialog();
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    showSetupNotice();
}

bool DesktopProgram::deferredUntilTheWaitEnds(void (DesktopProgram::*request)()) {
    // A close request can reach the program while the link waits for the board (the window
    // stays alive then): it is carried out once the exchange or sequence under way has ended,
    // as timers are, and not inside a message box such a sequence may show meanwhile.
    if (EventPump::isInsideWait()) {
        QTimer::singleShot(kAfterTheWait, this, request);
        return true;
    }
    if (QThread::currentThread()->loopLevel() > 1) {
        QTimer::singleShot(kWhileADialogRuns, this, request);
        return true;
    }
    return false;
}

void DesktopProgram::closeSetupWithoutDone() {
    if (deferredUntilTheWaitEnds(&DesktopProgram::closeSetupWithoutDone) || !m_setupDialog)
        return;
    if (!m_mainWindow) {
        closeRequest();
        return;
    }
    unloadSetupDialog();
    // Creating the dialog read setup.res into the working limits; the operator's own stay.
    if (m_beforeSetup) {
        configuration().setWorkingLimits(m_beforeSetup->workingLimits);
        // A Done that failed to open its port meanwhile left the port closed.
        m_board.state().setConnected(m_beforeSetup->connected && m_board.port().isOpen());
        m_beforeSetup.reset();
    }
    m_board.state().setSetupOpen(false);
    m_board.alarmPoll().resume();
    m_mainWindow->activateWindow();
}

void DesktopProgram::closeRequest() {
    if (deferredUntilTheWaitEnds(&DesktopProgram::closeRequest))
        return;
    if (m_board.port().isOpen())
        m_board.port().close();
    unloadSetupDialog();
    emit finished();
}

QString DesktopProgram::commitSetup() {
    // Refused limits change nothing, so nothing is left unsaved either.
    if (QString problem = configuration().limitProblem(); !problem.isEmpty())
        return problem;
    // Only an open dialog has a port choice to take.
    const QString error =
        m_setupDialog ? m_setupDialog->commitSetup()
                      : SetupCommit::commit(SetupFile::fileName(), m_setup, configuration());
    m_unsavedSetup = error.isEmpty() ? std::nullopt : std::optional<SetupValues>(m_setup);
    return error;
}

void DesktopProgram::reportError(const QString& text) {
    m_dialogs.showMessage(m_mainWindow.get(), ProductInfo::productName(), text,
                          UserDialogs::Icon::Error);
}

void DesktopProgram::showPosition(bool dragging) {
    if (m_mainWindow)
        m_mainWindow->showPosition(dragging);
}

void DesktopProgram::raiseTestAlarm(int alarm) {
    if (m_mainWindow)
        m_board.alarmPoll().raiseTestAlarm(alarm);
}
