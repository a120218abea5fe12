/*
 * Plays a random operator against a live session. start() brings up the simulator and the window,
 * then starts two timers: one leads to act(), which performs one weighted random action and arms
 * itself again, the other to sample(), which follows the memory. Once the duration has passed,
 * act() calls finish() instead, which freezes the closing readings and emits the signal; figures()
 * then turns the counters into a table. All random choices come from one seeded generator, but
 * widget state and timing also decide which draws are made.
 */
#include "SoakRun.h"

#include "mainwindow/MainWindow.h"
#include "map/MapWidget.h"
#include "session/OperatingState.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QtTest>

namespace {

constexpr int kLastPixel = 373; // the map and the strips are 374 pixels long

// A null root gives null, so callers need to test only the result.
template <typename T = QWidget> T* named(const QObject* root, const QString& name) {
    return root ? root->findChild<T*>(name) : nullptr;
}

} // namespace

SoakRun::SoakRun(std::chrono::seconds duration, unsigned seed, QObject* parent)
    : QObject(parent)
    , m_duration(duration)
    , m_seed(seed)
    , m_random(seed) {
    // Single shot, because act() arms it again after its action: a slow action delays the next one
    // instead of letting timeouts pile up.
    m_actionTimer.setSingleShot(true);
    connect(&m_actionTimer, &QTimer::timeout, this, &SoakRun::act);
    m_sampleTimer.setInterval(std::chrono::seconds(1));
    connect(&m_sampleTimer, &QTimer::timeout, this, &SoakRun::sample);
}

bool SoakRun::start() {
    if (!m_live.startSimulator())
        return false;
    m_live.done();
    MainWindow* window = m_live.session.mainWindow();
    if (!window || !m_live.session.state().isConnected())
        return false;
    // A widget gets keyboard focus only in the active window, and chooseMode() sets the focus.
    window->activateWindow();
    QApplication::setActiveWindow(window);
    // Read after the connection is up, so the growth in the table leaves out the cost of starting.
    m_rssStartKb = ProcessSampler::residentKb();
    m_elapsed.start();
    m_sampleTimer.start();
    m_actionTimer.start(100);
    return true;
}

// Gives 0 to below - 1, so draw(100) ends at 99; below is the divisor and must be above zero.
int SoakRun::draw(int below) {
    return static_cast<int>(m_random() % static_cast<unsigned>(below));
}

void SoakRun::act() {
    // The time is checked only between actions, so a run can last slightly longer than asked.
    // Returning without arming the timer is what ends the actions.
    if (m_elapsed.elapsed() >= std::chrono::milliseconds(m_duration).count()) {
        finish();
        return;
    }
    // Weighted as an operator works: mostly moving the head, now and then the files and setup.
    const int pick = draw(100);
    // The bounds are cumulative: a pick of 58 lies in 55 to 64 and clicks a relay, a weight of 10
    // in 100. Moving one bound also changes the weight of its neighbour.
    if (pick < 30)
        dragNode();
    else if (pick < 55)
        holdPad();
    else if (pick < 65)
        clickRelay();
    else if (pick < 72)
        chooseMode();
    else if (pick < 80)
        togglePir();
    else if (pick < 86)
        save();
    else if (pick < 90)
        answerNodes();
    else if (pick < 95)
        dragLimit();
    else if (pick < 98)
        redoSetup();
    else
        open();
    // The pause is 50 to 449 ms, while a pad hold lasts 20 to 619 ms, so another action may come
    // while an arrow is still down.
    m_actionTimer.start(50 + draw(400));
}

void SoakRun::dragNode() {
    QWidget* marker = m_live.parts().fmeNodes().nodeMarker(draw(15));
    // Returns before counting, so the table holds only drags that were carried out.
    if (marker->isHidden() || !marker->isEnabled())
        return;
    ++m_actions[QStringLiteral("node drag")];
    QTest::mousePress(marker, Qt::LeftButton, {}, marker->rect().center());
    // The bound is drawn again before each pass, which gives one to five moves. Targets are in the
    // parent's coordinates, and subtracting pos() makes them local to the marker: (200, 50) with
    // the marker at (180, 60) is sent as (20, -10).
    for (int step = 0; step < 1 + draw(5); ++step)
        QTest::mouseMove(marker,
                         QPoint(draw(kLastPixel + 1), draw(kLastPixel + 1)) - marker->pos());
    QTest::mouseRelease(marker, Qt::LeftButton, {},
                        QPoint(draw(kLastPixel + 1), draw(kLastPixel + 1)) - marker->pos());
}

void SoakRun::holdPad() {
    auto* arrow = named(&m_live.window(), QStringLiteral("cmdDirection(%1)").arg(draw(5)));
    if (!arrow || !arrow->isEnabled())
        return;
    ++m_actions[QStringLiteral("pad hold")];
    // The release below has the arrow as its context object, so Qt drops it if the arrow is
    // destroyed first.
    QTest::mousePress(arrow, Qt::LeftButton);
    // The repeat timer runs in the event loop until the release.
    QTimer::singleShot(20 + draw(600), arrow,
                       [arrow] { QTest::mouseRelease(arrow, Qt::LeftButton); });
}

void SoakRun::clickRelay() {
    ++m_actions[QStringLiteral("relay click")];
    QTest::mouseClick(
        named(&m_live.window(), QStringLiteral("chkRelayStatus(%1)").arg(1 + draw(2))),
        Qt::LeftButton);
}

void SoakRun::chooseMode() {
    auto* modes = named<QComboBox>(&m_live.window(), QStringLiteral("cmbModes"));
    if (!modes || !modes->isEnabled())
        return;
    ++m_actions[QStringLiteral("mode change")];
    // Mostly back to Direct Control, so that the drags and the pad keep working.
    const int wanted = draw(4) == 0 ? 1 + draw(2) : 0;
    modes->setFocus(Qt::TabFocusReason);
    // The index is read again after each key, so going from 0 to 2 takes two Downs. The limit of
    // four presses ends the loop even if the index does not move.
    for (int presses = 0; presses < 4 && modes->currentIndex() != wanted; ++presses)
        QTest::keyClick(modes, modes->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
}

void SoakRun::togglePir() {
    ++m_actions[QStringLiteral("PIR input")];
    m_live.simulator.control(
        QStringLiteral("pir %1 %2").arg(1 + draw(4)).arg(draw(3) == 0 ? "on" : "off"));
}

void SoakRun::save() {
    ++m_actions[QStringLiteral("File > Save")];
    const QString path = m_live.workDir.filePath(QStringLiteral("soak.ovs"));
    // Set before the trigger and cleared after it, so that no path is left over for a later
    // action.
    m_live.dialogs.savePaths = {path};
    m_live.window().findChild<QAction*>(QStringLiteral("mnuFSave"))->trigger();
    m_live.dialogs.savePaths.clear();
    ++m_saves;
    QFile file(path);
    // A save is whole only with exactly 40 CRLF line ends. Otherwise m_wholeSaves falls behind
    // m_saves and passed() turns false.
    if (file.open(QIODevice::ReadOnly) && file.readAll().count("\r\n") == 40)
        ++m_wholeSaves;
}

void SoakRun::open() {
    const QString path = m_live.workDir.filePath(QStringLiteral("soak.ovs"));
    // Until the first save has made the file there is nothing to open, and the action is not
    // counted.
    if (!QFile::exists(path))
        return;
    ++m_actions[QStringLiteral("File > Open")];
    m_live.dialogs.openPaths = {path};
    m_live.window().findChild<QAction*>(QStringLiteral("mnuFOpen"))->trigger();
    m_live.dialogs.openPaths.clear();
}

void SoakRun::answerNodes() {
    auto* panel = named(&m_live.window(), QStringLiteral("stbStatus.Panel(3)"));
    if (!panel)
        return;
    ++m_actions[QStringLiteral("Nodes panel")];
    m_live.dialogs.answers = {QString::number(1 + draw(8))};
    // The click goes to the panel's parent, whose coordinates geometry() uses.
    QTest::mouseClick(panel->parentWidget(), Qt::LeftButton, {}, panel->geometry().center());
    m_live.dialogs.answers.clear();
}

void SoakRun::redoSetup() {
    ++m_actions[QStringLiteral("Setup and Done")];
    m_live.window().findChild<QAction*>(QStringLiteral("mnuFSetup"))->trigger();
    m_live.done();
    // Deletes at once what was marked with deleteLater(), before the window is fetched anew and
    // activated.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_live.window().activateWindow();
}

void SoakRun::dragLimit() {
    static const std::array names{"lblPanMinDrag", "lblPanMaxDrag", "lblTiltMinDrag",
                                  "lblTiltMaxDrag"};
    // The order of the names matters: 0 and 1 move along x, 2 and 3 along y, with the other
    // coordinate kept at the marker's centre.
    const int which = draw(4);
    QWidget* marker = named(&m_live.window(), QLatin1StringView(names.at(which)));
    if (!marker || !marker->isEnabled())
        return;
    ++m_actions[QStringLiteral("limit drag")];
    const QPoint centre = marker->geometry().center();
    const int pixel = draw(kLastPixel + 1);
    const QPoint target = which < 2 ? QPoint(pixel, centre.y()) : QPoint(centre.x(), pixel);
    QTest::mousePress(marker, Qt::LeftButton, {}, marker->rect().center());
    QTest::mouseMove(marker, target - marker->pos());
    QTest::mouseRelease(marker, Qt::LeftButton, {}, target - marker->pos());
}

void SoakRun::sample() {
    const qint64 rss = ProcessSampler::residentKb();
    m_rssMaxKb = std::max(m_rssMaxKb, rss);
    // Zero means not taken yet: a run of 600 s keeps the first sample at or after 300 s.
    if (m_rssHalfKb == 0 &&
        m_elapsed.elapsed() >= std::chrono::milliseconds(m_duration).count() / 2)
        m_rssHalfKb = rss;
}

void SoakRun::finish() {
    if (m_ended)
        return;
    m_ended = true;
    m_sampleTimer.stop();
    // The last timed sample may be almost a second old, so the end value is read anew and also
    // counts towards the maximum.
    m_rssEndKb = ProcessSampler::residentKb();
    m_rssMaxKb = std::max(m_rssMaxKb, m_rssEndKb);
    m_cpuShare = m_sampler.cpuShareSinceStart();
    emit finished();
}

QString SoakRun::figures() const {
    QStringList rows;
    const auto row = [&rows](const QString& name, const QString& value) {
        rows << QStringLiteral("| %1 | %2 |").arg(name, -36).arg(value);
    };
    int total = 0;
    QStringList byKind;
    // QMap iterates in key order, so the kinds are listed by name, not by count.
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        total += it.value();
        byKind << QStringLiteral("%1 %2").arg(it.value()).arg(it.key());
    }
    rows << QStringLiteral("| figure | value |") << QStringLiteral("|---|---|");
    row(QStringLiteral("wall time"),
        QStringLiteral("%1 s (seed %2)").arg(m_elapsed.elapsed() / 1000).arg(m_seed));
    row(QStringLiteral("operator actions"),
        QStringLiteral("%1: %2").arg(total).arg(byKind.join(u", ")));
    row(QStringLiteral("RSS at start / half-time / end / max"),
        QStringLiteral("%1 / %2 / %3 / %4 kB")
            .arg(m_rssStartKb)
            .arg(m_rssHalfKb)
            .arg(m_rssEndKb)
            .arg(m_rssMaxKb));
    row(QStringLiteral("CPU share of one core"),
        QStringLiteral("%1 %").arg(100 * m_cpuShare, 0, 'f', 1));
    row(QStringLiteral("longest event-loop delay"),
        QStringLiteral("%1 ms").arg(m_probe.longestDelayMs()));
    row(QStringLiteral("event-loop delays over 1 s"),
        QString::number(m_probe.delaysOverOneSecond()));
    // The 30 s in this label repeats the threshold given to m_probe in the header; change both
    // together.
    row(QStringLiteral("stuck window (delay over 30 s)"),
        m_probe.stuckCount() == 0 ? QStringLiteral("none") : QString::number(m_probe.stuckCount()));
    row(QStringLiteral("saves complete"),
        QStringLiteral("%1 of %2").arg(m_wholeSaves).arg(m_saves));
    // The cast lets this const method query the session, and the answer holds for the moment of
    // the call.
    row(QStringLiteral("DISCONNECTED at the end"),
        const_cast<LiveSession&>(m_live).disconnectedShown() ? QStringLiteral("shown")
                                                             : QStringLiteral("not shown"));
    return rows.join(u'\n');
}
