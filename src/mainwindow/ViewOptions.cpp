/*
 * Adds five checkable entries to a menu, each of which shows or hides one group of map items. An
 * entry's handler does not read its check mark: it inverts the present state of each item. Marks
 * and items therefore agree only if the items are visible when the entries are created, already
 * checked, and no other code changes them alone.
 */
#include "ViewOptions.h"

#include "map/LimitStrip.h"
#include "map/MapWidget.h"

#include <QAction>
#include <QMenu>

namespace {

// isHidden tells whether the item itself is hidden; isVisible would also be false while a parent
// is hidden, and the flip would then go wrong.
void flip(QWidget* item) {
    item->setHidden(!item->isHidden());
}

void flip(MapWidget& map, MapWidget::Line line) {
    map.setLineVisible(line, !map.isLineVisible(line));
}

} // namespace

ViewOptions::ViewOptions(QMenu& menu, MapWidget& map, LimitStrip& pan, LimitStrip& tilt,
                         QObject* parent)
    : QObject(parent)
    , m_map(map)
    , m_pan(pan)
    , m_tilt(tilt)
    , m_stepNodes(addEntry(menu, "mnuVStepNodes", QStringLiteral("&Step Nodes"),
                           &ViewOptions::flipStepNodes))
    , m_alarmNodes(addEntry(menu, "mnuVAlarmNodes", QStringLiteral("&Alarm Nodes"),
                            &ViewOptions::flipAlarmNodes))
    , m_sweepLine(addEntry(menu, "mnuVSweepLine", QStringLiteral("S&weep Line"),
                           &ViewOptions::flipSweepLine))
    , m_centreLines(nullptr)
    , m_limits(nullptr) {
    // The separator has to come between the two sets of entries, so the last two are added here in
    // the body, after it, and not among the initialisers.
    menu.addSeparator()->setObjectName(QStringLiteral("mnuVSep"));
    m_centreLines = addEntry(menu, "mnuVCLines", QStringLiteral("Centre &Lines"),
                             &ViewOptions::flipCentreLines);
    m_limits = addEntry(menu, "mnuVLimits", QStringLiteral("&Limits"), &ViewOptions::flipLimits);
}

QAction* ViewOptions::addEntry(QMenu& menu, const char* name, const QString& caption,
                               void (ViewOptions::*flipGroup)()) {
    QAction* entry = menu.addAction(caption);
    entry->setObjectName(QLatin1StringView(name));
    entry->setCheckable(true);
    // setChecked does not emit triggered, so this moves the mark without flipping the group, as
    // would a later call from code.
    entry->setChecked(true);
    // The group flips first, then the mark: connected to triggered, whose check state Qt has
    // already flipped, so the handler only flips the items.
    connect(entry, &QAction::triggered, this, flipGroup);
    return entry;
}

void ViewOptions::flipStepNodes() {
    // Each marker turns on its own state: one that was already hidden appears when the others
    // vanish.
    for (int i = 0; i <= 8; ++i)
        flip(m_map.nodeMarker(i));
}

void ViewOptions::flipAlarmNodes() {
    for (int i = NodeTable::kFirstAlarmNode; i <= NodeTable::kLastAlarmNode; ++i) {
        // Marker and number flip together, so that no number stays behind without its node.
        flip(m_map.nodeMarker(i));
        flip(m_map.alarmNumber(i));
    }
}

void ViewOptions::flipSweepLine() {
    flip(m_map.nodeMarker(NodeTable::kSweepEnd1));
    flip(m_map.nodeMarker(NodeTable::kSweepEnd2));
    flip(m_map, MapWidget::Line::Sweep);
}

void ViewOptions::flipCentreLines() {
    flip(m_map, MapWidget::Line::DeadCentre1);
    flip(m_map, MapWidget::Line::DeadCentre2);
}

void ViewOptions::flipLimits() {
    flip(m_map, MapWidget::Line::LimitPanMin);
    flip(m_map, MapWidget::Line::LimitTiltMin);
    flip(m_map, MapWidget::Line::LimitPanMax);
    flip(m_map, MapWidget::Line::LimitTiltMax);
    // The two strips are widgets outside the map's lines, so they go through the other flip; the
    // work area has its own pair of calls.
    flip(&m_tilt);
    flip(&m_pan);
    m_map.setWorkAreaVisible(!m_map.isWorkAreaVisible());
}
