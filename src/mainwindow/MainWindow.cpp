/*
 * Assembles the main window and connects it to the session objects it is given, which it holds by
 * reference and which must therefore outlive it. Construction builds the controls, then the menus,
 * then the helpers that work on both; load() afterwards fills in the map and the mode list and
 * starts the polling. The attach functions add optional parts and find earlier ones through the
 * members they set, so their order matters in places. Operator actions leave through the command
 * sender or as signals, while changes in the session come back through connections that update the
 * panels.
 */
#include "MainWindow.h"

#include "AlarmAlerts.h"
#include "AlarmDisplay.h"
#include "AlarmLamps.h"
#include "ArrowsPanel.h"
#include "ControlTips.h"
#include "DirectionPad.h"
#include "GrowingLayout.h"
#include "HelpMenu.h"
#include "LastAlarmMark.h"
#include "ModeList.h"
#include "NodeCountInput.h"
#include "NodeNaming.h"
#include "PirGrid.h"
#include "PreferencesDialog.h"
#include "ScrollingSurface.h"
#include "SettingsFileCommands.h"
#include "StateDownload.h"
#include "StatusPanels.h"
#include "TopBar.h"
#include "TrafficMonitor.h"
#include "ViewOptions.h"
#include "WindowConfigurationDisplay.h"
#include "dialogs/UserDialogs.h"
#include "history/AlarmHistory.h"
#include "historyview/EventListModel.h"
#include "historyview/HistoryNotice.h"
#include "historyview/HistoryWindow.h"
#include "link/DeviceLink.h"
#include "link/PanAxis.h"
#include "map/ConfigurationOnMap.h"
#include "map/GlyphLabel.h"
#include "map/LimitStrip.h"
#include "map/MapDrag.h"
#include "map/MapGeometry.h"
#include "map/MapWidget.h"
#include "platform/ProductInfo.h"
#include "platform/Twips.h"
#include "session/AlarmPoll.h"
#include "session/BoardFinder.h"
#include "session/HeadCommands.h"
#include "session/HeadConfiguration.h"
#include "session/NodeNames.h"
#include "session/OperatingState.h"
#include "session/OperatorLock.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

// The constructor only sets this interval; it does not start the timer, which it hands to
// DirectionPad.
constexpr std::chrono::milliseconds kArrowRepeatInterval{10};

// Returns the widget with its own type, so that creating, naming, placing and storing it fit in
// one expression. The place is relative to the parent and is what GrowingLayout later reads as the
// design place.
template <typename Widget> Widget* placed(Widget* widget, const char* name, QRect twips) {
    widget->setObjectName(QLatin1StringView(name));
    widget->setGeometry(Twips::rect(twips.x(), twips.y(), twips.width(), twips.height()));
    return widget;
}

} // namespace

MainWindow::MainWindow(DeviceLink& link, UserDialogs& dialogs, MapHost& host, OperatingState& state,
                       HeadCommands& commands, AlarmPoll& alarmPoll, const OperatorLock& lock,
                       QWidget* parent)
    : QMainWindow(parent)
    , m_link(link)
    , m_dialogs(dialogs)
    , m_host(host)
    , m_state(state)
    , m_commands(commands)
    , m_alarmPoll(alarmPoll)
    , m_lock(lock) {
    setObjectName(QStringLiteral("frmOrvane"));
    setWindowTitle(ProductInfo::productName() + QStringLiteral(" - ") + ProductInfo::webAddress());
    // With CustomizeWindowHint the window gets only the decorations listed here, so the title and
    // the buttons must each be named.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // Drawn from its SVG (by Qt's SVG icon engine, loaded here) at the sizes window managers
    // ask for.
    setWindowIcon(QIcon(QStringLiteral(":/orvane-controller.svg")));
    QFont bold = font();
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    setFont(bold);
    // The controls come first because the menus' view options and the helpers below dereference
    // the map, strips and panels made there. The menus come before resize(), so that the size hint
    // includes the menu bar.
    buildControls();
    buildMenus();
    move(Twips::toPixels(1920), Twips::toPixels(1965));
    // The design's size, which Qt would otherwise cut to two thirds of a small screen now that
    // the window may be smaller than its surface (WindowPlacement fits it to the screen).
    resize(sizeHint());

    m_arrowRepeatTimer = new QTimer(this);
    m_arrowRepeatTimer->setObjectName(QStringLiteral("arrowRepeatTimer"));
    m_arrowRepeatTimer->setInterval(kArrowRepeatInterval);
    // The window keeps no pointer to the helpers made by a bare `new`; they are given the window
    // as their last argument and act through their own connections.
    new AlarmDisplay(m_alarmPoll, m_state, m_commands, *m_alarmLamps, *m_map, *m_arrows, this);
    new NodeCountInput(*m_status, m_commands, m_dialogs, m_lock, this, this);
    new MapDrag(*m_surface, *m_map, *m_panStrip, *m_tiltStrip, m_link, m_commands, m_host, m_lock,
                m_state, this);
    // Must exist before the settings-file commands, which are given a reference to it.
    m_openedFileDisplay = std::make_unique<WindowConfigurationDisplay>(
        *m_topBar, *m_pirGrid, *m_map, *m_mapView, m_state, m_commands.configuration(), m_host);
    m_settingsFiles = new SettingsFileCommands(*this, *m_openedFileDisplay, m_link, m_commands,
                                               m_dialogs, m_host, this);
    m_download = std::make_unique<StateDownload>(*this, *m_topBar, *m_map, *m_status, m_link,
                                                 m_commands, m_dialogs, m_state, m_alarmPoll);
    // The hidden Connected item downloads too; the operator cannot reach it.
    connect(m_connectedAction, &QAction::triggered, this, [this] { m_download->download(); });
    new DirectionPad(*m_arrows, *m_arrowRepeatTimer, m_commands, *m_map, m_host, m_lock, m_state,
                     *this, *m_surface, this);
    connect(&m_lock, &OperatorLock::changed, this, &MainWindow::showLocks);
    // The session puts the window out of use while the setup dialog is open from the menu.
    connect(&m_state, &OperatingState::setupOpenChanged, this,
            [this](bool open) { setEnabled(!open); });

    // A lambda, because the signal carries no argument and a direct connection would not apply
    // showPosition's default one.
    connect(&m_state, &OperatingState::headPositionForgotten, this, [this] { showPosition(); });

    // The link may already be disconnected when the window is made, so the flag takes the present
    // state first and follows the signal from then on.
    m_disconnectedFlag->setVisible(m_link.isDisconnected());
    connect(&m_link, &DeviceLink::disconnectedChanged, m_disconnectedFlag, &QLabel::setVisible);
    ControlTips::addTo(*this);
}

// Defined here, where the types held by the unique_ptr members are complete; the header only
// declares them. Those members are destroyed before the base class deletes the child widgets, so
// the panels they refer to are still there.
MainWindow::~MainWindow() = default;

bool MainWindow::downloadBoardState() {
    return m_download->download();
}

// The menu item's check state drives the finder. When looking ends, the notice is set to an empty
// text. A found board is shown first and announced after.
void MainWindow::attachBoardFinder(BoardFinder& finder) {
    connect(m_findBoardAction, &QAction::toggled, &finder, &BoardFinder::setEnabled);
    connect(&finder, &BoardFinder::lookingChanged, m_status, [this](bool looking) {
        m_status->showNotice(looking ? QStringLiteral("Looking for the board\u2026") : QString());
    });
    connect(&finder, &BoardFinder::boardFound, this, [this](const StateRecord& record) {
        m_download->showFoundBoard(record);
        m_status->showPassingNotice(QStringLiteral("Board found again"));
    });
}

// Checking the item emits toggled, which is what switches the finder on, so attachBoardFinder()
// must have run before; otherwise the item is checked but the finder is not told. Setting the
// state it already has emits nothing.
void MainWindow::setLookingForBoard(bool on) {
    m_findBoardAction->setChecked(on);
}

void MainWindow::attachHistory(AlarmHistory& history) {
    auto* historyWindow = new HistoryWindow(history, m_dialogs, this);
    m_historyWindow = historyWindow;
    // The View menu is found by the object name given in buildMenus(); if the name changes in one
    // place only, the search returns null and this line dereferences it.
    m_historyAction =
        findChild<QMenu*>(QStringLiteral("mnuView"))->addAction(QStringLiteral("Alarm &History"));
    m_historyAction->setObjectName(QStringLiteral("mnuVHistory"));
    connect(m_historyAction, &QAction::triggered, historyWindow, [historyWindow] {
        historyWindow->show();
        // show() alone does not bring a window that is already open to the front.
        historyWindow->raise();
    });
    new HistoryNotice(history, *this);
}

void MainWindow::attachAlarmAlerts(AlarmHistory& history, AlarmPreferences& preferences,
                                   DesktopNotifier& notifier, std::function<void()> sound) {
    // Beside the menus, where it takes no room from the working surface.
    auto* mark = new LastAlarmMark(menuBar());
    menuBar()->setCornerWidget(mark, Qt::TopRightCorner);
    // Goes through the menu action, so the click opens the history just as the menu does. The
    // action is looked up at the click; without an attached history the click only hides the mark.
    connect(mark, &LastAlarmMark::historyRequested, this, [this] {
        if (m_historyAction)
            m_historyAction->trigger();
    });
    auto* alerts = new AlarmAlerts(
        preferences, notifier, *this, *mark,
        [this](int node) { return m_nodeNames ? m_nodeNames->name(node) : QString(); },
        std::move(sound), this);
    connect(&history, &AlarmHistory::alarmStarted, alerts, &AlarmAlerts::onAlarmStarted);

    auto* dialog = new PreferencesDialog(preferences, this);
    QAction* open = findChild<QMenu*>(QStringLiteral("mnuView"))
                        ->addAction(QStringLiteral("&Preferences\u2026"));
    open->setObjectName(QStringLiteral("mnuVPreferences"));
    connect(open, &QAction::triggered, dialog, &QDialog::show);
}

// Both this window and the functions made here keep hold of `names`, so it must outlive them. If
// no history window exists yet, the function returns before it connects the rows, and a history
// attached later would not get the names from here.
void MainWindow::attachNodeNames(NodeNames& names) {
    m_nodeNames = &names;
    new NodeNaming(*m_map, names, m_dialogs, this);
    if (!m_historyWindow)
        return;
    EventListModel* rows = m_historyWindow->model();
    const auto nodeText = [&names](int node) {
        return names.describe(node);
    };
    rows->setNodeText(nodeText);
    // The function reads the names afresh at each call, but the model cannot know that they
    // changed; setting the same function again tells it.
    connect(&names, &NodeNames::changed, rows, [rows, nodeText] { rows->setNodeText(nodeText); });
}

// Places are in twips within the surface and must agree with the constants in GrowingLayout.cpp.
// The pan strip ends at 360 + 5610 = 5970, the block's width; the tilt strip ends at 960 + 5610 =
// 6570, which is the block's top 720 plus its height 5850; the status bar ends at 6630 + 255 =
// 6885, the client's height.
void MainWindow::buildControls() {
    auto* client = new QWidget;
    m_surface = client;
    // The design's size is the surface's smallest; the window grows from there (GrowingLayout)
    // and, on a screen too small for it, scrolls (ScrollingSurface).
    client->setMinimumSize(GrowingLayout::designSize());
    setCentralWidget(new ScrollingSurface(client, this));
    // The window's surface takes the focus at start and at a click on the map or the pad, so
    // that the arrow keys jog until the operator picks a control that wants them.
    client->setFocusPolicy(Qt::ClickFocus);
    client->setFocus();

    // Starts left of and above the surface, which cuts off that edge. Its right end is -120 + 7695
    // = 7575, the design's width, so GrowingLayout finds next to no overhang there.
    m_topBar = placed(new TopBar(m_commands, client), "fmeTopBar", {-120, -100, 7695, 720});

    m_panStrip = new LimitStrip(LimitStrip::Axis::Pan, client);
    m_panStrip->setTwipsRect({360, 720, 5610, 255});
    m_tiltStrip = new LimitStrip(LimitStrip::Axis::Tilt, client);
    m_tiltStrip->setTwipsRect({0, 960, 255, 5610});
    m_map = new MapWidget(client);
    m_map->setTwipsRect({360, 960, MapGeometry::kMapTwips, MapGeometry::kMapTwips});
    m_mapView =
        new ConfigurationOnMap(m_commands.configuration(), *m_map, *m_panStrip, *m_tiltStrip, this);

    m_disconnectedFlag = placed(new QLabel(QStringLiteral("DISCONNECTED"), client), "lblDisCon",
                                {6000, 720, 1455, 255});
    m_disconnectedFlag->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_disconnectedFlag->setAutoFillBackground(true);
    m_disconnectedFlag->setStyleSheet(QStringLiteral("background-color: rgb(255, 128, 0)"));

    m_pirGrid = placed(new PirGrid(m_commands, client), "fmePIRs", {6000, 1080, 1572, 2292});
    m_arrows = placed(new ArrowsPanel(client), "fmeArrows", {6000, 3360, 1572, 2055});
    m_alarmLamps = placed(new AlarmLamps(client), "fmeAlarms", {6000, 5400, 1572, 1212});
    m_status = placed(new StatusPanels(client), "stbStatus", {0, 6630, 7575, 255});
    // Comes last: its constructor records where the right-hand column and the top bar stand, so a
    // control placed after it would be laid out from the wrong place.
    new GrowingLayout(*client, *m_topBar, *m_map, *m_panStrip, *m_tiltStrip,
                      {m_disconnectedFlag, m_pirGrid, m_arrows, m_alarmLamps}, *m_status);
}

void MainWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    // "…" on every entry that opens a dialog before it acts.
    QAction* open = file->addAction(QStringLiteral("&Open\u2026"));
    open->setObjectName(QStringLiteral("mnuFOpen"));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    // The settings commands do not exist yet while the menus are built, so the lambda reads the
    // member only when the entry is chosen.
    connect(open, &QAction::triggered, this, [this] { m_settingsFiles->onOpenChosen(); });
    QAction* save = file->addAction(QStringLiteral("&Save\u2026"));
    save->setObjectName(QStringLiteral("mnuFSave"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(save, &QAction::triggered, this, [this] { m_settingsFiles->onSaveChosen(); });
    QAction* fileSetup = file->addAction(QStringLiteral("Se&tup\u2026"));
    fileSetup->setObjectName(QStringLiteral("mnuFSetup"));
    connect(fileSetup, &QAction::triggered, this, &MainWindow::setupRequested);
    file->addSeparator()->setObjectName(QStringLiteral("mnuFSep"));
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("mnuFExit"));
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Ends the program at once: no question, nothing saved, no closing steps.
    connect(exit, &QAction::triggered, this, [] { QCoreApplication::exit(0); });

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    new ViewOptions(*view, *m_map, *m_panStrip, *m_tiltStrip, this);
    m_trafficMonitor = new TrafficMonitor(m_link.traffic(), m_dialogs, this);
    view->addSeparator();
    m_trafficMonitorAction = view->addAction(QStringLiteral("&Traffic Monitor"));
    m_trafficMonitorAction->setObjectName(QStringLiteral("mnuVTraffic"));
    m_trafficMonitorAction->setCheckable(true);
    // The check mark and the monitor's window follow each other: checking shows the window, and
    // closing the window unchecks the item, which hides it once more to no effect. It stops there,
    // as unchecking an unchecked item emits nothing.
    connect(m_trafficMonitorAction, &QAction::toggled, m_trafficMonitor, &QWidget::setVisible);
    connect(m_trafficMonitor, &TrafficMonitor::closed, this,
            [this] { m_trafficMonitorAction->setChecked(false); });

    QMenu* comms = menuBar()->addMenu(QStringLiteral("&Comms"));
    comms->setObjectName(QStringLiteral("mnuComms"));
    QAction* commsSetup = comms->addAction(QStringLiteral("Se&tup\u2026"));
    commsSetup->setObjectName(QStringLiteral("mnuCSetup"));
    connect(commsSetup, &QAction::triggered, this, &MainWindow::setupRequested);
    m_connectedAction = comms->addAction(QStringLiteral("&Connected"));
    m_connectedAction->setObjectName(QStringLiteral("mnuCGetData"));
    m_connectedAction->setVisible(false);
    m_findBoardAction = comms->addAction(QStringLiteral("&Look for the Board"));
    m_findBoardAction->setObjectName(QStringLiteral("mnuCFindBoard"));
    m_findBoardAction->setCheckable(true);
    // Connected to triggered, not toggled: only the operator's own choice is reported, while
    // setLookingForBoard() changes the item without sending the preference back as a new one.
    connect(m_findBoardAction, &QAction::triggered, this, &MainWindow::lookingForBoardChanged);

    QAction* about = menuBar()->addAction(QStringLiteral("A&bout\u2026"));
    about->setObjectName(QStringLiteral("mnuAbout"));
    connect(about, &QAction::triggered, this, &MainWindow::showAbout);
    new HelpMenu(*menuBar(), m_dialogs, *this);
}

// `reopenPort` must hold a function, since calling an empty one throws. Call this once: a second
// call would add the modes again and connect the mode list twice.
void MainWindow::load(const std::function<void()>& reopenPort) {
    QLabel* tiltCaption = m_map->tiltCaption();
    tiltCaption->setText(QStringLiteral("T\nI\nL\nT"));
    // The label is measured in pixels only after its text is set, then converted to twips to be
    // centred. On a map 5610 twips high, a caption 600 high gets its top at 2805 - 300 = 2505.
    tiltCaption->adjustSize();
    const QSizeF tiltSize(Twips::fromPixels(tiltCaption->width()),
                          Twips::fromPixels(tiltCaption->height()));
    m_map->tiltCaption()->setTwipsRect(
        {{120, m_map->twipsSize().height() / 2 - tiltSize.height() / 2}, tiltSize});
    const QSizeF panSize = m_map->panCaption()->twipsSize();
    m_map->panCaption()->setTwipsLeft(m_map->twipsSize().width() / 2 - panSize.width() / 2);

    m_state.setAlarmClear(true);

    const QRectF outline(QPointF(0, 0), m_map->twipsSize());
    m_map->setOutline(outline);
    const double x = MapGeometry::centreLine(outline.width());
    const double y = MapGeometry::centreLine(outline.height());
    // The first line is vertical, from top to bottom at x; the second is horizontal, across the
    // full width at y.
    m_map->setLine(MapWidget::Line::DeadCentre1, QLineF(x, 0, x, outline.height()));
    m_map->setLine(MapWidget::Line::DeadCentre2, QLineF(0, y, outline.width(), y));
    m_map->joinSweepLine();

    m_alarmPoll.startAll();

    reopenPort();

    ModeList* modes = m_topBar->modeList();
    modes->addItems({QStringLiteral("Direct Control"), QStringLiteral("Stepping Action"),
                     QStringLiteral("Sweeping Motion")});
    // Filling an empty combo box selects its first entry, so the selection is removed again. The
    // connection is made only afterwards, so none of this reaches onModeChosen() as a choice.
    modes->setCurrentIndex(-1);
    connect(modes, &ModeList::modeChosen, this, &MainWindow::onModeChosen);

    // The start's values, as the head has not been sent anywhere yet.
    m_status->showPosition(m_state.headPosition(), false);
}

// The index is the entry's place in the list filled by load(), 0 for "Direct Control" to 2 for
// "Sweeping Motion", and is passed on as the mode number, so reordering the texts would send
// different modes. A negative index means no selection and sends nothing.
void MainWindow::onModeChosen(int index) {
    if (index < 0)
        return;
    m_commands.chooseMode(index);
}

void MainWindow::showLocks() {
    using Action = OperatorLock::Action;
    const OperatorLock& lock = m_lock;
    // The node markers and the map frame, whose own enabled state the markers inherit.
    m_map->setEnabled(lock.allows(Action::MoveNode));
    const bool settings = lock.allows(Action::EditSettings);
    m_pirGrid->setEnabled(lock.allows(Action::EditResponses));
    // The panel holds both the pad and the relay toggles, so it is in use only when both actions
    // are allowed.
    m_arrows->setEnabled(lock.allows(Action::Jog) && lock.allows(Action::SwitchRelay));
    m_topBar->setEnabled(lock.allows(Action::ChooseMode));
    // Qt keeps a widget disabled while its parent is, so for fields inside the bar a permitted
    // EditSettings has no effect while ChooseMode is refused.
    m_topBar->pan()->setEnabled(settings);
    m_topBar->dwell()->setEnabled(settings);
    m_topBar->tilt()->setEnabled(settings);
}

// Closing the setup dialog leads here through setEnabled(true) in the constructor's connection. A
// control that still has the focus keeps it.
void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        // Disabling took the focus away; without this, activation would hand it to the first
        // text box, where the arrow keys do not jog.
        if (isEnabled() && focusWidget() == nullptr)
            m_surface->setFocus();
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::showPosition(bool dragging) {
    m_status->showPosition(m_state.isHeadPositionKnown()
                               ? std::optional<QPoint>(m_state.headPosition())
                               : std::nullopt,
                           dragging);
}

// The state is set first, because showPosition() reads the position back from it.
void MainWindow::showHeadAtNode(int node) {
    m_state.setHeadPosition(m_commands.configuration().node(node));
    m_map->placeMarkerOnNode(node);
    showPosition();
}

void MainWindow::showLimits() {
    m_mapView->placeLimitMarkers();
}

void MainWindow::showAbout() {
    const QString crlf = QStringLiteral("\r\n");
    // The arg() calls bind to the version text alone, before the parts are joined, so a percent
    // sign in the product's texts cannot be taken for a placeholder.
    const QString text = ProductInfo::productName() + crlf + ProductInfo::creditsLine() + crlf +
                         ProductInfo::fileDescription() +
                         QStringLiteral(" Version %1.%2")
                             .arg(ProductInfo::kMajorVersion)
                             .arg(ProductInfo::kMinorVersion) +
                         ProductInfo::closingNotice();
    m_dialogs.showMessage(this, QStringLiteral("About") + ProductInfo::productName(), text,
                          UserDialogs::Icon::Information);
}

// Choosing File > Exit does not pass through here: it ends the event loop directly, without
// emitting closeRequested.
void MainWindow::closeEvent(QCloseEvent* event) {
    // The close request is never refused; the session closes the port and ends the program.
    event->accept();
    emit closeRequested();
}
