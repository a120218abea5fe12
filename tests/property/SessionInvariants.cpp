/*
 * Checks after each operator step that the program and the board model still keep a set of rules,
 * and returns each breach as a sentence. before() must run ahead of the step and after() behind
 * it: the first keeps a snapshot of widgets, program state and board, the second takes another and
 * hands both to the checks. Each check first decides whether its rule applies to this action and
 * state, and stays silent where it does not. The last whole content of the files and the count of
 * quiet polls outlive a step, so one object must follow one session through all its steps in
 * order.
 */
#include "SessionInvariants.h"

#include "WindowParts.h"
#include "WireRules.h"
#include "link/DeviceLink.h"
#include "link/NodeIndex.h"
#include "mainwindow/MainWindow.h"
#include "map/MapWidget.h"
#include "session/BoardFinder.h"
#include "session/OperatingState.h"
#include "settings/SettingsFile.h"
#include "settings/SetupFile.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

constexpr std::array kLimitMarkers{"lblPanMinDrag", "lblPanMaxDrag", "lblTiltMinDrag",
                                   "lblTiltMaxDrag"};
// Lines a lock holds back: moves, stores, the node count and the relays.
constexpr QByteArrayView kHeldBackLetters = "ABGEPTLNCD";

// A file that is missing or cannot be read gives the same empty result as an empty file. Neither
// of the two patterns below accepts it as whole.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whole means one line of five integers with commas between them, ended by CR LF, such as
// "1,2,3,4,5\r\n". A write cut short lacks a number or the line end and fails.
bool isWholeSetupFile(const QByteArray& content) {
    static const QRegularExpression line(QStringLiteral("^-?\\d+(,-?\\d+){4}\\r\\n$"));
    return line.match(QString::fromLatin1(content)).hasMatch();
}

// Exactly 40 lines, each one integer ended by CR LF; 39 or 41 lines do not match.
bool isWholeSettingsFile(const QByteArray& content) {
    static const QRegularExpression lines(QStringLiteral("^(-?\\d+\\r\\n){40}$"));
    return lines.match(QString::fromLatin1(content)).hasMatch();
}

// An upper limit built from the lines the step sent, so a step that sends more may take longer. A
// Poll step with three lines, one of them an "A" and none a "Q", may take three times the sum of
// reply wait, pause and grace, plus 3 s, plus 500 ms.
std::chrono::nanoseconds designBudget(const OperatorAction& action,
                                      const OperatorSession::StepRecord& step) {
    // Each command may wait its reply and pause; each "A" may be repeated for 3 s by a teach
    // or a drag; each query may drain and wait for its record; plus the time the step itself
    // lets pass.
    std::chrono::nanoseconds budget =
        step.lines.size() *
        (DeviceLink::kReplyWait + DeviceLink::kCommandPause + DeviceLink::kLateByteGrace);
    for (const QByteArray& line : step.lines) {
        if (line.startsWith('A'))
            budget += 3s;
        if (line == "Q")
            budget += DeviceLink::kDrainLimit + DeviceLink::kRecordWait;
    }
    // A limit drop pauses after every node it pulls, the position marker too, which teaches
    // nothing and so sends nothing while disconnected: a pause no line accounts for.
    if (action.kind == OperatorAction::Kind::Limit)
        budget += DeviceLink::kCommandPause;
    if (action.kind == OperatorAction::Kind::Poll || action.kind == OperatorAction::Kind::HeldDrag)
        budget += 500ms;
    // The probe's interval, then its reply collected until it is decided.
    if (action.kind == OperatorAction::Kind::Probe)
        budget += BoardFinder::kProbeInterval + BoardFinder::kProbeReplyWait +
                  BoardFinder::kCollectInterval;
    if (action.kind == OperatorAction::Kind::TestAlarmEnds)
        budget += 3s;
    return budget;
}

QString seconds(std::chrono::nanoseconds duration) {
    return QString::number(std::chrono::duration<double>(duration).count(), 'f', 3) +
           QStringLiteral(" s");
}

} // namespace

QString SessionInvariants::nameOf(Rule rule) {
    switch (rule) {
    case Rule::Locks:
        return QStringLiteral("locks hold");
    case Rule::Wire:
        return QStringLiteral("wire in range");
    case Rule::Teach:
        return QStringLiteral("board equals map after a teach");
    case Rule::Files:
        return QStringLiteral("files stay whole");
    case Rule::Waits:
        return QStringLiteral("no wait beyond the design's");
    case Rule::OpenGivesUp:
        return QStringLiteral("Open gives up on a lost board");
    case Rule::AnsweredIsConnected:
        return QStringLiteral("an answering board counts as answered");
    case Rule::Forbidden:
        return QStringLiteral("nothing sent that the operator rule forbids");
    case Rule::DisplayEnds:
        return QStringLiteral("the alarm display ends when the reports stop");
    case Rule::ReadBack:
        return QStringLiteral("what the program writes it reads back");
    case Rule::MapShowsBoard:
        return QStringLiteral("the map shows what the board stores after a drop");
    case Rule::AlarmOnce:
        return QStringLiteral("every alarm told once per activation");
    }
    return {};
}

// Reads everything the checks compare, in one go, and changes nothing. The main window must exist.
SessionInvariants::Snapshot SessionInvariants::snapshot(OperatorSession& session) const {
    Snapshot s;
    MainWindow& window = session.window();
    const auto* modes = window.findChild<QComboBox*>(QStringLiteral("cmbModes"));
    // Without the mode list the mode is -1, which matches none of the mode locks.
    const int mode = modes ? modes->currentIndex() : -1;
    // An alarm shows its lamp red; only a reported one makes the poll lock the map frame.
    bool alarmShown = false;
    for (int alarm = 1; alarm <= 4; ++alarm) {
        const auto* lamp = window.findChild<QLabel*>(QStringLiteral("lblALARM(%1)").arg(alarm));
        alarmShown = alarmShown || (lamp && lamp->palette().color(QPalette::WindowText) == Qt::red);
    }
    const auto* mapFrame = window.findChild<QWidget*>(QStringLiteral("fmeNodes"));
    s.setupOpen = session.visibleSetupDialog();
    s.mode = mode;
    s.alarmShown = alarmShown;
    // A red lamp alone is not enough, because a test alarm also lights one and leaves the map
    // usable; the disabled frame tells the two apart.
    s.alarmLocksMap = alarmShown && mapFrame && !mapFrame->isEnabled();
    s.disconnected = !WindowParts(window).get<QLabel>("lblDisCon").isHidden();
    s.boardAnswers = session.boardAnswersPlainly();
    s.boardTakesCommands = session.boardTakesCommands();
    s.connected = session.bench().session.state().isConnected();
    const auto timerRuns = [&session](const char* name) {
        const auto* timer = session.bench().session.findChild<QTimer*>(QLatin1StringView(name));
        return timer && timer->isActive();
    };
    s.pollRunning = timerRuns("alarmPollTimer");
    // Both are asked for: an input still noted in the state counts as a displayed test alarm only
    // while its timer runs.
    s.testAlarmShown =
        session.bench().session.state().testAlarmInput() != 0 && timerRuns("testAlarmTimer");
    const BoardModel& board = session.bench().board;
    bool pirRaised = false;
    for (int input = 1; input <= BoardModel::kPirInputs; ++input)
        pirRaised = pirRaised || board.isPirActive(input);
    // With the port closed no report can come in, so the board counts as quiet whatever its
    // inputs, flood or echo are set to.
    s.boardQuiet =
        !session.bench().port.isOpen() || (!pirRaised && !board.isFlooding() && !board.isEchoing());
    for (int node = 0; node < NodeIndex::kNodes; ++node)
        s.nodePoints << WindowParts(window).fmeNodes().mapPointOfNode(node);
    const BoardState& stored = board.state();
    // The board keeps the two sweep ends in an array of their own; here they follow the other
    // nodes, so that boardNodes can be indexed by node number like nodePoints.
    for (int node = 0; node <= NodeIndex::kSweepEnd2; ++node) {
        const BoardPosition at = node >= NodeIndex::kSweepEnd1
                                     ? stored.sweepEnds[node - NodeIndex::kSweepEnd1]
                                     : stored.nodes[node];
        // The map's x runs against the board's pan: pan 200 is x 55 and pan 0 is x 255. Tilt is y
        // unchanged. Converted here, the points compare directly with nodePoints.
        s.boardNodes << QPoint(255 - at.pan, at.tilt);
    }
    for (const char* name : kLimitMarkers) {
        const auto* marker = window.findChild<QWidget*>(QLatin1StringView(name));
        // A marker that is absent gives an empty rectangle in both snapshots and so never looks
        // moved.
        s.limitMarkers << (marker ? marker->geometry() : QRect());
    }
    s.setupFile = contentOf(session.filePath(QStringLiteral("setup.res")));
    return s;
}

void SessionInvariants::before(OperatorSession& session, const OperatorAction& action) {
    m_before = snapshot(session);
    m_alarmTells.before(session);
    // Kept so that checkReadBack() can tell whether this Save wrote anything; a target that does
    // not exist yet counts as empty.
    m_saveTargetBefore = action.kind == OperatorAction::Kind::Save
                             ? contentOf(session.filePath(action.text))
                             : QByteArray();
}

QList<SessionInvariants::Violation>
SessionInvariants::after(OperatorSession& session, const OperatorAction& action,
                         const OperatorSession::StepRecord& step) {
    QList<Violation> found;
    // Taken once and shared, so that all the checks judge the same state after the step.
    const Snapshot now = snapshot(session);
    for (const QByteArray& line : step.lines) {
        // This looks at the lines attempted, not only those delivered: a bad line is a breach even
        // if the port was closed.
        if (const QString why = WireRules::violation(line); !why.isEmpty())
            found.append({Rule::Wire,
                          QStringLiteral("\"%1\" sent: %2").arg(QString::fromLatin1(line), why)});
    }
    checkLocks(now, action, step, found);
    checkTeach(session, now, step, found);
    checkFiles(session, action, found);
    checkWaits(action, step, found);
    // A board that stopped or began answering during the step proves nothing about how its silence
    // was treated, so it must answer plainly at both ends.
    if (m_before.boardAnswers && now.boardAnswers)
        checkAnswered(now, step, found);
    checkForbidden(action, step, found);
    checkDisplayEnds(now, action, step, found);
    checkReadBack(session, action, found);
    checkMapShowsBoard(session, now, action, found);
    // Called after each step and not just after polls, to match the before() call that each step
    // makes; the flag tells it which steps were polls.
    if (const auto why = m_alarmTells.after(session, action.kind == OperatorAction::Kind::Poll))
        found.append({Rule::AlarmOnce, *why});
    return found;
}

// Names the lock that should hold an action of this kind back in the given state, or gives an
// empty string when there is none. The open setup dialog is asked first because it holds for all
// kinds; the other locks depend on the kind. The names appear in the violation texts.
QString SessionInvariants::lockOn(const Snapshot& state, OperatorAction::Kind kind) {
    using Kind = OperatorAction::Kind;
    // The limit strips and the Nodes panel follow neither the mode nor an alarm; the map does
    // not follow a test alarm.
    const bool movesHead =
        kind == Kind::Pad || kind == Kind::Key || kind == Kind::Drag || kind == Kind::Bell;
    const bool onMap = kind == Kind::Drag || kind == Kind::Bell;
    if (state.setupOpen)
        return QStringLiteral("setup open from the menu");
    if (movesHead && state.mode == 1)
        return QStringLiteral("Stepping Action");
    if (movesHead && state.mode == 2)
        return QStringLiteral("Sweeping Motion");
    if (onMap && state.alarmLocksMap)
        return QStringLiteral("an alarm displayed");
    return {};
}

void SessionInvariants::checkLocks(const Snapshot& now, const OperatorAction& action,
                                   const OperatorSession::StepRecord& step,
                                   QList<Violation>& found) const {
    if (!action.isLockable())
        return;
    // The state before the step decides: a lock that only came on during the step does not make
    // the step a breach.
    const QString lockName = lockOn(m_before, action.kind);
    if (lockName.isEmpty())
        return;
    const QString lock = QStringLiteral("while %1: ").arg(lockName);
    // The poll that ticks in the middle of a held drag may end a display and put the relays
    // back: its relay commands are the poll's, not the drag's.
    const bool pollMidway = action.kind == OperatorAction::Kind::HeldDrag;
    for (const QByteArray& line : step.lines) {
        // The first letter tells the command. "Q" and "R", for instance, are not held back by a
        // lock; checkForbidden() looks after "R".
        if (line.isEmpty() || !kHeldBackLetters.contains(line.front()))
            continue;
        if (pollMidway && (line.front() == 'C' || line.front() == 'D'))
            continue;
        found.append(
            {Rule::Locks, lock + QStringLiteral("\"%1\" sent").arg(QString::fromLatin1(line))});
    }
    // Lines are not the only sign of a broken lock: a node may move on the map without anything
    // being sent, so the points are compared as well.
    for (int node = 0; node < now.nodePoints.size(); ++node) {
        if (now.nodePoints[node] != m_before.nodePoints[node])
            found.append({Rule::Locks, lock + QStringLiteral("node %1 moved").arg(node)});
    }
    // The setup file is compared too, so a limit stored without its marker having moved is also
    // found.
    if (now.limitMarkers != m_before.limitMarkers || now.setupFile != m_before.setupFile)
        found.append({Rule::Locks, lock + QStringLiteral("a limit moved")});
}

void SessionInvariants::checkTeach(OperatorSession& session, const Snapshot& now,
                                   const OperatorSession::StepRecord& step,
                                   QList<Violation>& found) const {
    // In the disconnected state a store goes out without the move before it, by design: the
    // board then stores wherever its head is.
    if (m_before.disconnected || now.disconnected)
        return;
    const BoardState& board = session.bench().board.state();
    // Only delivered lines count, since a store that never reached the board cannot have changed
    // it. The board is read after the whole step, so if a node was stored several times, its last
    // position is what the map must show.
    for (const QByteArray& line : step.delivered) {
        const std::optional<int> node = WireRules::storedNode(line);
        if (!node)
            continue;
        // Nodes 13 and 14 are the sweep ends, kept at index 0 and 1 of their own array.
        const BoardPosition stored = *node >= 13 ? board.sweepEnds[*node - 13] : board.nodes[*node];
        const QPoint shown = now.nodePoints[*node];
        // The map point is turned into board values for the comparison: x 55, y 80 must be stored
        // as pan 200, tilt 80. A point outside 0..255 has no counterpart on the board, and the
        // message says so.
        if (stored != BoardPosition{255 - shown.x(), shown.y()})
            found.append({Rule::Teach,
                          QStringLiteral("node %1: the map shows pan %2 tilt %3 (board values), "
                                         "the board stored pan %4 tilt %5")
                                  .arg(*node)
                                  .arg(255 - shown.x())
                                  .arg(shown.y())
                                  .arg(stored.pan)
                                  .arg(stored.tilt) +
                              (QRect(0, 0, 256, 256).contains(shown)
                                   ? QString()
                                   : QStringLiteral(" (the map point is off the map)"))});
    }
}

void SessionInvariants::checkFiles(OperatorSession& session, const OperatorAction& action,
                                   QList<Violation>& found) {
    const QString setupPath = session.filePath(QStringLiteral("setup.res"));
    // Open's file is written by the session itself: what was there before is not the
    // program's to keep.
    if (action.kind == OperatorAction::Kind::Open)
        m_lastGood.remove(session.filePath(QStringLiteral("input.ovs")));
    QStringList written{setupPath};
    if (action.kind == OperatorAction::Kind::Save)
        written << session.filePath(action.text);
    // Files that were whole once are looked at after every step, so damage done by an action that
    // had no business writing them is found too.
    for (auto it = m_lastGood.cbegin(); it != m_lastGood.cend(); ++it) {
        if (!written.contains(it.key()))
            written << it.key();
    }
    for (const QString& path : written) {
        if (!QFile::exists(path))
            continue;
        const QByteArray content = contentOf(path);
        const bool whole =
            path == setupPath ? isWholeSetupFile(content) : isWholeSettingsFile(content);
        const auto last = m_lastGood.constFind(path);
        // Whole content becomes the new reference. Broken content is a breach only if the file was
        // whole before, so a file that never was whole is not reported. The reference is then
        // kept, and the breach is reported after each step until the file is whole again: one of
        // 200 bytes cut to nothing reads "left at 0 bytes", with 200 as its last whole size.
        if (whole) {
            m_lastGood[path] = content;
        } else if (last != m_lastGood.cend() && content != *last) {
            found.append({Rule::Files, QStringLiteral("%1 left at %2 bytes, its last whole "
                                                      "version had %3")
                                           .arg(QFileInfo(path).fileName())
                                           .arg(content.size())
                                           .arg(last->size())});
        }
    }
}

void SessionInvariants::checkAnswered(const Snapshot& now, const OperatorSession::StepRecord& step,
                                      QList<Violation>& found) const {
    // Only the change to DISCONNECTED counts. If it was already shown before the step, this step
    // is not to blame.
    if (!m_before.disconnected && now.disconnected)
        found.append({Rule::AnsweredIsConnected,
                      QStringLiteral("DISCONNECTED shown although the board answered every "
                                     "command")});
    // "A" and "B" go out again only while no reply byte is left after the exchange. A reply's
    // tail that comes late can cost one repeat; more than that means answers are being taken
    // for silence.
    constexpr qsizetype kLongestHonestRun = 2;
    qsizetype run = 1;
    // Goes one past the last line, so that a run reaching the end of the list is closed and judged
    // as well. Three equal "A" lines raise `run` to 3 at i = 2, and i = 3 reports it. Equal lines
    // of other letters do not lengthen a run. Only the first run that is too long is reported.
    for (qsizetype i = 1; i <= step.lines.size(); ++i) {
        if (i < step.lines.size() && step.lines[i] == step.lines[i - 1] &&
            (step.lines[i].startsWith('A') || step.lines[i].startsWith('B'))) {
            ++run;
            continue;
        }
        if (run > kLongestHonestRun) {
            found.append({Rule::AnsweredIsConnected,
                          QStringLiteral("\"%1\" sent %2 times in a row although the board "
                                         "answered each")
                              .arg(QString::fromLatin1(step.lines[i - 1]))
                              .arg(run)});
            return;
        }
        run = 1;
    }
}

// Three limits: on the longest single wait, on the time of the whole step, and, for Open and
// Reopen, on the time spent waiting in vain.
void SessionInvariants::checkWaits(const OperatorAction& action,
                                   const OperatorSession::StepRecord& step,
                                   QList<Violation>& found) const {
    // A wait ends just past its limit ("more than 5 s"): a microsecond is no longer wait.
    if (step.longestAsk > DeviceLink::kReplyWait + 1us)
        found.append({Rule::Waits, QStringLiteral("one wait of %1").arg(seconds(step.longestAsk))});
    if (const auto budget = designBudget(action, step); step.took > budget)
        found.append({Rule::Waits, QStringLiteral("the step took %1, its commands allow %2")
                                       .arg(seconds(step.took), seconds(budget))});
    const bool open =
        action.kind == OperatorAction::Kind::Open || action.kind == OperatorAction::Kind::Reopen;
    // An Open may run into one full reply wait without an answer and must then give up, while each
    // line sent may also spend the late-byte grace. With four lines that allows one reply wait and
    // four times the grace; a second full wait in vain normally goes beyond it.
    if (open &&
        step.unanswered > DeviceLink::kReplyWait + DeviceLink::kLateByteGrace * step.lines.size())
        found.append({Rule::OpenGivesUp,
                      QStringLiteral("Open waited %1 for replies that never came (%2 lines sent)")
                          .arg(seconds(step.unanswered))
                          .arg(step.lines.size())});
}

// A click on a response box must send no "R" line while setup is open, a mode other than Direct
// Control is on, or the program counts as not connected. Only the first reason that applies is
// named. These lines need a check of their own because checkLocks() does not look for "R".
void SessionInvariants::checkForbidden(const OperatorAction& action,
                                       const OperatorSession::StepRecord& step,
                                       QList<Violation>& found) const {
    if (action.kind != OperatorAction::Kind::Response)
        return;
    QString lock;
    if (m_before.setupOpen)
        lock = QStringLiteral("setup open from the menu");
    else if (m_before.mode == 1 || m_before.mode == 2)
        lock = QStringLiteral("mode %1").arg(m_before.mode);
    else if (!m_before.connected)
        lock = QStringLiteral("the last download failed");
    if (lock.isEmpty())
        return;
    for (const QByteArray& line : step.lines) {
        if (line.startsWith('R'))
            found.append(
                {Rule::Forbidden,
                 QStringLiteral("while %1: \"%2\" sent").arg(lock, QString::fromLatin1(line))});
    }
}

// Counts polls over several steps. A step that is not quiet sets the count back to 0; a quiet step
// that is no poll, or a poll whose timer was not running, leaves it as it is.
void SessionInvariants::checkDisplayEnds(const Snapshot& now, const OperatorAction& action,
                                         const OperatorSession::StepRecord& step,
                                         QList<Violation>& found) {
    // Replies to commands hold no "A" (an echoing board is not quiet), so a step that sends
    // something is quiet too; a record read by a download or the finder is theirs.
    const bool quiet = m_before.boardQuiet && now.boardQuiet;
    if (!quiet) {
        m_quietPolls = 0;
        return;
    }
    if (action.kind != OperatorAction::Kind::Poll || !m_before.pollRunning)
        return;
    ++m_quietPolls;
    // The first quiet poll may still read reports sent before the board went quiet.
    constexpr int kPollsToEnd = 2;
    // When the reports stop, the first quiet poll brings the count to 1 and passes even with a red
    // lamp; from the second on a red lamp is a breach. A test alarm is left out because its lamp
    // is ended by its own timer, not by the poll.
    if (m_quietPolls >= kPollsToEnd && now.alarmShown && !now.testAlarmShown)
        found.append(
            {Rule::DisplayEnds,
             QStringLiteral("an alarm lamp is still red %1 polls after the board "
                            "stopped reporting%2")
                 .arg(m_quietPolls)
                 .arg(step.lines.isEmpty() ? QString() : QStringLiteral(" (lines were sent)"))});
}

// Checks the files the step has changed by reading them with the program's own parsers and
// formatting the result again: the bytes must come out the same.
void SessionInvariants::checkReadBack(OperatorSession& session, const OperatorAction& action,
                                      QList<Violation>& found) const {
    if (action.kind == OperatorAction::Kind::Save) {
        const QString path = session.filePath(action.text);
        const QByteArray content = contentOf(path);
        // An unchanged target gives nothing new to check, for instance after a Save that was
        // refused or could not reach the menu.
        const bool written = content != m_saveTargetBefore;
        if (written && isWholeSettingsFile(content)) {
            const SettingsFile::Reading reading = SettingsFile::parse(content);
            // The reading holds either a refusal or a configuration. A refusal of the program's
            // own file is a breach, and so is a configuration that formats to other bytes.
            if (const auto* refusal = std::get_if<SettingsFile::Refusal>(&reading))
                found.append({Rule::ReadBack,
                              QStringLiteral("%1 as written is refused: %2")
                                  .arg(action.text, SettingsFile::refusalMessage(*refusal, path))});
            else if (SettingsFile::format(
                         SettingsFile::valuesOf(std::get<BoardConfiguration>(reading))) != content)
                found.append({Rule::ReadBack,
                              QStringLiteral("%1 reads back as other values").arg(action.text)});
        }
    }
    const QByteArray setup = contentOf(session.filePath(QStringLiteral("setup.res")));
    // A setup file that is not whole is left to checkFiles(); parsing it here would only report
    // the same damage twice.
    if (setup == m_before.setupFile || !isWholeSetupFile(setup))
        return;
    // Taken into use as the next start takes it: nothing may be replaced, nothing may change.
    SetupValues values;
    const SetupFile::LoadOutcome outcome = SetupFile::take(SetupFile::parse(setup), values);
    if (!outcome.replaced.isEmpty() || SetupFile::format(values) != setup)
        found.append({Rule::ReadBack,
                      QStringLiteral("setup.res written as \"%1\" is not "
                                     "read back as written%2")
                          .arg(QString::fromLatin1(setup.trimmed()),
                               outcome.replaced.isEmpty()
                                   ? QString()
                                   : QStringLiteral(": ") + outcome.replaced.front().text())});
}

// Unlike checkTeach(), which starts from the stores that were delivered, this compares map and
// board after a drop whether or not a store was sent. It therefore also finds a marker that moved
// while the board was told nothing.
void SessionInvariants::checkMapShowsBoard(OperatorSession& session, const Snapshot& now,
                                           const OperatorAction& action,
                                           QList<Violation>& found) const {
    using Kind = OperatorAction::Kind;
    if (action.kind != Kind::Drag && action.kind != Kind::HeldDrag)
        return;
    const int node = action.a;
    if (node < 0 || node >= m_before.boardNodes.size())
        return;
    // Disconnected, a store goes out without its move by design; a board that does not answer
    // may have taken a move and missed the store.
    if (m_before.disconnected || now.disconnected || !m_before.boardTakesCommands ||
        !now.boardTakesCommands)
        return;
    // If map and board already differed for this node, the drop cannot be blamed for a difference
    // that remains.
    if (m_before.nodePoints[node] != m_before.boardNodes[node])
        return;
    MapWidget& map = WindowParts(session.window()).fmeNodes();
    // A drop point covered by another child of the map is not judged. Bare map, where childAt()
    // gives null, and the node's own marker are.
    if (QWidget* under = map.childAt(QPoint(action.b, action.c));
        under && under != map.nodeMarker(node))
        return;
    // Both points are in map units, as snapshot() has already mirrored the pan, so they can be
    // compared and printed without converting.
    if (now.nodePoints[node] != now.boardNodes[node])
        found.append({Rule::MapShowsBoard,
                      QStringLiteral("node %1: the map shows (%2, %3), the board stores (%4, %5) "
                                     "(map units)")
                          .arg(node)
                          .arg(now.nodePoints[node].x())
                          .arg(now.nodePoints[node].y())
                          .arg(now.boardNodes[node].x())
                          .arg(now.boardNodes[node].y())});
}
