/*
 * Plays one operator action at a time against the program held in m_bench and reports what went to
 * the port and how much virtual time passed. perform() resets the record and the wire log, lets
 * run() carry the action out, then splits the port's logs into lines; meanwhile the port's onWait
 * hook fills the wait figures of the same record. run() passes each kind to code that sends Qt
 * events to widgets found by object name, queues dialog answers, advances the clock or changes the
 * board model. Timers are ticked by hand through tick(), after the clock has been moved where time
 * is meant to pass.
 */
#include "OperatorSession.h"

#include "MenuClick.h"
#include "WindowParts.h"
#include "mainwindow/MainWindow.h"
#include "map/MapWidget.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// The order gives `a` of a Key action its meaning, so it must not change on its own.
constexpr std::array kArrowKeys{Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left,
                                Qt::Key_Home};
// Indexed by `a` of a Limit action. The two pan markers must stay first, because dragLimit() takes
// the axis from which < 2; an index outside 0..3 makes at() throw.
constexpr std::array kLimitMarkers{"lblPanMinDrag", "lblPanMaxDrag", "lblTiltMinDrag",
                                   "lblTiltMaxDrag"};

template <typename T = QWidget> T* named(const QObject* root, const QString& name) {
    return root ? root->findChild<T*>(name) : nullptr;
}

} // namespace

OperatorSession::OperatorSession() {
    // Hooked up before the program starts, so no wait goes by unseen; perform() clears m_step,
    // which leaves only the current action's waits in its record. A wait that brought bytes adds
    // nothing to `unanswered`, one that brought none adds all its time. The hook holds `this`, so
    // the session must stay where it was built.
    m_bench.port.onWait = [this](std::chrono::nanoseconds asked, std::chrono::nanoseconds took,
                                 bool came) {
        m_step.longestAsk = std::max(m_step.longestAsk, asked);
        if (!came)
            m_step.unanswered += took;
    };
    m_bench.session.start();
    pressDone(1);
}

// The main window must exist, since the pointer is dereferenced unchecked. tick() asks
// mainWindow() itself before coming here.
MainWindow& OperatorSession::window() const {
    return *m_bench.session.mainWindow();
}

QString OperatorSession::filePath(const QString& name) const {
    return m_bench.workDir.filePath(name);
}

QWidget* OperatorSession::visibleSetupDialog() const {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == u"frmSetup" && top->isVisible())
            return top;
    }
    return nullptr;
}

OperatorSession::StepRecord OperatorSession::perform(const OperatorAction& action) {
    m_step = {};
    m_bench.port.clearWire();
    const auto start = m_bench.clock.now();
    run(action);
    m_step.took = m_bench.clock.now() - start;
    // Each command ends with CR, so the piece after the last CR is empty and is dropped: "Q\rQ\r"
    // splits into "Q", "Q" and "", which makes two lines.
    for (const QByteArray& line : m_bench.port.attempted().split('\r')) {
        if (!line.isEmpty())
            m_step.lines << line;
    }
    for (const QByteArray& line : m_bench.port.wire().split('\r')) {
        if (!line.isEmpty())
            m_step.delivered << line;
    }
    return m_step;
}

void OperatorSession::run(const OperatorAction& action) {
    using Kind = OperatorAction::Kind;
    MapWidget* map = m_bench.session.mainWindow() ? &WindowParts(window()).fmeNodes() : nullptr;
    switch (action.kind) {
    case Kind::Pad:
        holdPad(action.a, action.b);
        break;
    case Kind::Key:
        // An index out of range takes the nearest key: 7 becomes 4, the Home key.
        holdKey(kArrowKeys.at(std::clamp(action.a, 0, 4)), action.b);
        break;
    case Kind::Tab:
        if (QWidget* focus = QApplication::focusWidget())
            QTest::keyClick(focus, Qt::Key_Tab);
        break;
    case Kind::Drag:
        dragNode(action.a, {action.b, action.c});
        break;
    case Kind::HeldDrag:
        dragNodeAcrossPoll(action.a, {action.b, action.c});
        break;
    case Kind::Finder:
        lookForBoard(action.a != 0);
        break;
    case Kind::Probe:
        probeForBoard();
        break;
    case Kind::Response:
        clickResponseBox(action.a);
        break;
    case Kind::Limit:
        dragLimit(action.a, action.b);
        break;
    case Kind::Mode:
        chooseMode(action.a);
        break;
    case Kind::Relay:
        if (auto* toggle = named(&window(), QStringLiteral("chkRelayStatus(%1)").arg(action.a)))
            QTest::mouseClick(toggle, Qt::LeftButton);
        break;
    case Kind::Bell:
        // Alarms 1..4 sit on node markers 9..12, hence the 8.
        if (map)
            QTest::mouseClick(map->nodeMarker(8 + action.a), Qt::RightButton);
        break;
    case Kind::Nodes:
        if (auto* panel = named(&window(), QStringLiteral("stbStatus.Panel(3)"))) {
            // The answer has to be queued before the click that asks for it. Clearing the list
            // afterwards keeps an answer that no dialog took from being given to a later one.
            m_bench.dialogs.answers << action.text;
            // The click goes to the panel's parent, at the panel's centre, because geometry() is
            // in the parent's coordinates.
            QTest::mouseClick(panel->parentWidget(), Qt::LeftButton, {},
                              panel->geometry().center());
            m_bench.dialogs.answers.clear();
        }
        break;
    case Kind::Save:
        // Queued before the menu entry is picked, and cleared even if the menu could not be
        // reached, so that a path left over cannot answer a dialog of a later step. Open and
        // Reopen do the same with openPaths.
        m_bench.dialogs.savePaths << filePath(action.text);
        pickFromFileMenu("mnuFSave");
        m_bench.dialogs.savePaths.clear();
        break;
    case Kind::Open: {
        QFile file(filePath(QStringLiteral("input.ovs")));
        // The commas stand for line ends: "1,2" is written as "1\r\n2\r\n". Truncate removes what
        // an earlier Open left, and the file is closed before the program is asked to read it.
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(action.text.toLatin1().replace(',', "\r\n") + "\r\n");
        file.close();
        m_bench.dialogs.openPaths << file.fileName();
        pickFromFileMenu("mnuFOpen");
        m_bench.dialogs.openPaths.clear();
        break;
    }
    case Kind::Reopen:
        m_bench.dialogs.openPaths << filePath(action.text);
        pickFromFileMenu("mnuFOpen");
        m_bench.dialogs.openPaths.clear();
        break;
    case Kind::Setup:
        pickFromFileMenu("mnuFSetup");
        break;
    case Kind::Done:
        pressDone(action.a);
        break;
    case Kind::Poll:
        // The clock moves before the tick, so that whatever the tick sets off sees the later time.
        m_bench.clock.advance(500ms);
        tick("alarmPollTimer");
        break;
    case Kind::TestAlarmEnds:
        m_bench.clock.advance(3s);
        tick("testAlarmTimer");
        break;
    case Kind::Pir:
        m_bench.board.setPirInput(action.a, action.b != 0, m_bench.clock.now());
        break;
    case Kind::Board:
        changeBoard(action.text, action.a);
        break;
    }
    settleWindows();
}

// With `ticks` at 0 this is a plain click. The repeats are ticked between press and release, while
// the button is down, and end early if the repeat timer stops.
void OperatorSession::holdPad(int button, int ticks) {
    auto* arrow = named(&window(), QStringLiteral("cmdDirection(%1)").arg(button));
    if (!arrow)
        return;
    QTest::mousePress(arrow, Qt::LeftButton);
    tick("arrowRepeatTimer", ticks);
    QTest::mouseRelease(arrow, Qt::LeftButton);
}

void OperatorSession::holdKey(int key, int ticks) {
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (!target)
        return;
    QTest::keyPress(target, Qt::Key(key));
    tick("arrowRepeatTimer", ticks);
    // The focus may have moved while the key was down, and a keyboard sends the release to the
    // widget that has the focus now. The widget that got the press is only the fallback.
    QTest::keyRelease(QApplication::focusWidget() ? QApplication::focusWidget() : target,
                      Qt::Key(key));
}

void OperatorSession::dragNode(int node, QPoint target) {
    QWidget* marker = WindowParts(window()).fmeNodes().nodeMarker(node);
    if (marker->isHidden())
        return;
    QTest::mousePress(marker, Qt::LeftButton, {}, marker->rect().center());
    // The marker holds the mouse while it is dragged: positions are in its own coordinates.
    QTest::mouseMove(marker, target - marker->pos());
    // The offset is worked out again because the move may have shifted the marker. For a marker at
    // (100, 50) and a target of (130, 40) it is (30, -10); once the marker is at the target it is
    // (0, 0).
    QTest::mouseRelease(marker, Qt::LeftButton, {}, target - marker->pos());
}

void OperatorSession::dragNodeAcrossPoll(int node, QPoint target) {
    QWidget* marker = WindowParts(window()).fmeNodes().nodeMarker(node);
    if (marker->isHidden())
        return;
    QTest::mousePress(marker, Qt::LeftButton, {}, marker->rect().center());
    QTest::mouseMove(marker, target - marker->pos());
    m_bench.clock.advance(500ms);
    tick("alarmPollTimer");
    QTest::mouseRelease(marker, Qt::LeftButton, {}, target - marker->pos());
}

void OperatorSession::lookForBoard(bool on) {
    const auto* item = window().findChild<QAction*>(QStringLiteral("mnuCFindBoard"));
    // The menu entry is a toggle: picking it when it already has the wanted state would switch it
    // the other way.
    if (!item || item->isChecked() == on || !menuReachable())
        return;
    MenuClick::pick(window(), QStringLiteral("mnuComms"), QStringLiteral("mnuCFindBoard"));
}

void OperatorSession::probeForBoard() {
    m_bench.clock.advance(1s);
    tick("boardProbeTimer");
    // The reply is collected as the collect timer ticks, until it is decided.
    auto* collect = m_bench.session.findChild<QTimer*>(QStringLiteral("probeReplyTimer"));
    // The clock moves by the timer's own interval before each tick. The limit of 100 ticks ends
    // the loop even if the collect timer never stops.
    for (int ticks = 0; collect && collect->isActive() && ticks < 100; ++ticks) {
        m_bench.clock.advance(std::chrono::milliseconds(collect->interval()));
        tick("probeReplyTimer");
    }
}

void OperatorSession::clickResponseBox(int box) {
    if (auto* check = named(&window(), QStringLiteral("chkPIRResponse(%1)").arg(box)))
        QTest::mouseClick(check, Qt::LeftButton);
}

void OperatorSession::dragLimit(int which, int pixel) {
    QWidget* marker = named(&window(), QLatin1StringView(kLimitMarkers.at(which)));
    if (!marker || marker->isHidden())
        return;
    // Pan markers travel along x and tilt markers along y; the other coordinate keeps the marker's
    // centre. A pan marker centred at (40, 300) dragged to pixel 90 is dropped at (90, 300).
    const bool pan = which < 2;
    const QPoint centre = marker->geometry().center();
    const QPoint target = pan ? QPoint(pixel, centre.y()) : QPoint(centre.x(), pixel);
    QTest::mousePress(marker, Qt::LeftButton, {}, marker->rect().center());
    QTest::mouseMove(marker, target - marker->pos());
    QTest::mouseRelease(marker, Qt::LeftButton, {}, target - marker->pos());
}

// The index is read again after each Enter, since the program may refuse or change the choice.
// Getting from mode 0 to 2 takes two rounds; the limit of four ends the loop when the wanted mode
// is never reached.
void OperatorSession::chooseMode(int mode) {
    auto* modes = named<QComboBox>(&window(), QStringLiteral("cmbModes"));
    if (!modes || !modes->isEnabled() || !window().isEnabled())
        return;
    modes->setFocus(Qt::TabFocusReason);
    // An arrow only brings the next mode up and Enter chooses it. The operator chooses each mode
    // on the way, as the recorded sessions and the golden traces have this action do: from
    // Sweeping Motion to Direct Control goes through Stepping Action.
    for (int presses = 0; presses < 4 && modes->currentIndex() != mode; ++presses) {
        QTest::keyClick(modes, modes->currentIndex() < mode ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(modes, Qt::Key_Return);
    }
}

void OperatorSession::pressDone(int port) {
    QWidget* dialog = visibleSetupDialog();
    if (!dialog)
        return;
    // The port buttons are numbered from 0 and `port` from 1, so port 1 clicks optCOMPort(0).
    if (auto* button =
            named<QAbstractButton>(dialog, QStringLiteral("optCOMPort(%1)").arg(port - 1)))
        QTest::mouseClick(button, Qt::LeftButton);
    if (auto* done = named(dialog, QStringLiteral("cmdDone")))
        QTest::mouseClick(done, Qt::LeftButton);
    // Pending deletions are carried out first, then the main window is made active: holdKey() and
    // the Tab action look for the focus widget, and there is none without an active window.
    settleWindows();
    if (MainWindow* main = m_bench.session.mainWindow(); main && main->isVisible()) {
        main->activateWindow();
        QApplication::setActiveWindow(main);
    }
}

// Changes add up until "return" undoes them together; an unknown word changes nothing. PIR inputs
// are not part of this: one raised by a Pir action stays raised after "return".
void OperatorSession::changeBoard(const QString& change, int delayMs) {
    BoardModel& board = m_bench.board;
    if (change == u"silent") {
        board.setSilent(true);
    } else if (change == u"slow") {
        board.setReplyDelay(std::chrono::milliseconds(delayMs));
    } else if (change == u"echo") {
        board.setEcho(true);
    } else if (change == u"whole") {
        board.setWholeReplies(true);
    } else if (change == u"crlf") {
        board.setRecordTrailer("\r\n");
    } else if (change == u"flood") {
        board.setFlood(true, m_bench.clock.now());
    } else if (change == u"hangup") {
        unplug();
    } else if (change == u"unplug") {
        unplugAfter(delayMs);
    } else if (change == u"return") {
        // Drops an unplugging still pending, which would otherwise take the device away again some
        // lines after its return.
        m_bench.port.onWrite = nullptr;
        m_hungUp = false;
        board.setSilent(false);
        board.setReplyDelay(0ms);
        board.setEcho(false);
        board.setWholeReplies(false);
        board.setRecordTrailer({});
        board.setFlood(false, m_bench.clock.now());
        // This does not open the port. It only lets the next attempt to open COM 1 to 4 succeed
        // again.
        for (int number = 1; number <= 4; ++number)
            m_bench.port.setOpenResult(number, PortOpenResult::Opened);
    }
}

// Besides hanging up the open port, this makes each of the four ports report NotPresent, so
// opening one again fails until "return".
void OperatorSession::unplug() {
    m_hungUp = true;
    m_bench.port.hangUp();
    for (int number = 1; number <= 4; ++number)
        m_bench.port.setOpenResult(number, PortOpenResult::NotPresent);
}

void OperatorSession::unplugAfter(int lines) {
    if (lines <= 0) {
        unplug();
        return;
    }
    // Fires once; "return" takes it away.
    m_bench.port.onWrite = [this, remaining = lines](QByteArrayView bytes) mutable {
        if (remaining <= 0)
            return;
        // Lines are counted by their CR, not by writes, so one write may hold several or only a
        // part. With `lines` at 2, the first CR leaves 1 and the second leaves 0, which unplugs.
        remaining -= int(bytes.count('\r'));
        if (remaining <= 0)
            unplug();
    };
}

bool OperatorSession::boardAnswersPlainly() const {
    const BoardModel& board = m_bench.board;
    bool pirRaised = false;
    for (int input = 1; input <= BoardModel::kPirInputs; ++input)
        pirRaised = pirRaised || board.isPirActive(input);
    return boardTakesCommands() && !pirRaised;
}

bool OperatorSession::boardTakesCommands() const {
    const BoardModel& board = m_bench.board;
    // A delay of 900 ms still counts as prompt, one of 1000 ms does not. Whole replies and the CR
    // LF trailer do not matter here.
    return !m_hungUp && m_bench.port.isOpen() && !board.isSilent() && !board.isFlooding() &&
           !board.isEchoing() && board.replyDelay() < 1s;
}

// Menu steps do nothing while the main window is absent, hidden or disabled, since an operator
// could not reach the menu then either.
bool OperatorSession::menuReachable() const {
    const MainWindow* main = m_bench.session.mainWindow();
    return main && main->isVisible() && main->isEnabled();
}

void OperatorSession::pickFromFileMenu(const char* actionName) {
    if (!menuReachable())
        return;
    MenuClick::pick(window(), QStringLiteral("mnuFile"), QLatin1StringView(actionName));
}

// Emits the timer's timeout signal directly, so no real time has to pass. That alone neither stops
// nor restarts the timer; isActive() is asked before each tick because the slots called may have
// stopped it. A name found neither in the window nor in the session is ignored.
void OperatorSession::tick(const char* timerName, int times) {
    if (!m_bench.session.mainWindow())
        return;
    // The window's own timers, or the alarm poll's, which the session keeps.
    auto* timer = window().findChild<QTimer*>(QLatin1StringView(timerName));
    if (!timer)
        timer = m_bench.session.findChild<QTimer*>(QLatin1StringView(timerName));
    // A timer ticks only while it runs; a tick may stop it.
    for (int i = 0; i < times && timer && timer->isActive(); ++i)
        QMetaObject::invokeMethod(timer, "timeout");
}

// Objects given to deleteLater() would otherwise wait for the event loop and could still be found
// by name in the next step.
void OperatorSession::settleWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
