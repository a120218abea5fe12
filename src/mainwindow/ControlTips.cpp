/*
 * Gives the window's controls their tooltips, looking each one up by its object name. Fixed texts
 * come from a table, while those of the PIR response boxes and the node markers are worked out
 * from their numbers. The three loops of addTo end in setTip, which passes over a name that finds
 * no widget. The lookup happens once, so addTo has to run after the controls have been made and
 * named; one made later gets no tip.
 */
#include "ControlTips.h"

#include "link/NodeIndex.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

namespace {

// One fixed tooltip. The name must match the control's object name exactly, since a mismatch is
// skipped without a message.
struct Tip {
    const char* name;
    // Read as Latin-1 in addTo, so keep it to plain ASCII: other characters in a UTF-8 source
    // would come out garbled.
    const char* text;
};

constexpr Tip kTips[] = {
    {"txtPan", "Pan speed, 0 to 255: goes to the board as you type (Alt+P)"},
    {"udPan", "One step faster or slower in pan"},
    {"txtTilt", "Tilt speed, 0 to 255: goes to the board as you type (Alt+T)"},
    {"udTilt", "One step faster or slower in tilt"},
    {"txtDwell", "Dwell at each node, 1 to 255: goes to the board as you type (Alt+D)"},
    {"udDwell", "One step longer or shorter dwell"},
    {"cmbModes", "The board's mode: Direct Control, Stepping Action or Sweeping Motion (Alt+M)"},
    {"cmdDirection(0)",
     "Move the head up; hold for a steady move (Up arrow key; Shift+Up: one map unit)"},
    {"cmdDirection(1)",
     "Move the head right; hold for a steady move (Right arrow key; Shift+Right: one map unit)"},
    {"cmdDirection(2)",
     "Move the head down; hold for a steady move (Down arrow key; Shift+Down: one map unit)"},
    {"cmdDirection(3)",
     "Move the head left; hold for a steady move (Left arrow key; Shift+Left: one map unit)"},
    {"cmdDirection(4)", "Send the head to the centre (Home key)"},
    {"chkRelayStatus(1)", "Switch relay 1 on or off; green is on, red off (Alt+1)"},
    {"chkRelayStatus(2)", "Switch relay 2 on or off; green is on, red off (Alt+2)"},
    {"stbStatus", "The head's pan and tilt. Click \"Nodes:\" to set how many nodes the head "
                  "steps through"},
    {"lblPanMinDrag", "Pan minimum: drag it along the strip to change the working limit"},
    {"lblPanMaxDrag", "Pan maximum: drag it along the strip to change the working limit"},
    {"lblTiltMinDrag", "Tilt minimum: drag it along the strip to change the working limit"},
    {"lblTiltMaxDrag", "Tilt maximum: drag it along the strip to change the working limit"},
};

// Boxes count from 0, two to a PIR input, one for each relay. Box 5 gives 5 / 2 + 1 = PIR 3 and 5
// % 2 + 1 = relay 2.
QString pirResponseTip(int box) {
    return QStringLiteral("PIR %1 switches relay %2 when it raises an alarm")
        .arg(box / 2 + 1)
        .arg(box % 2 + 1);
}

void setTip(QWidget* widget, const QString& text) {
    // findChild returns null when the window has no widget of that name.
    if (!widget)
        return;
    widget->setToolTip(text);
    // The parts of a compound control (the arrows of an up-down) say the same.
    for (QAbstractButton* part : widget->findChildren<QAbstractButton*>())
        part->setToolTip(text);
}

} // namespace

namespace ControlTips {

// The first matching case wins, and an index that fits none of them gets the position marker's
// text.
QString nodeTip(int index) {
    using namespace NodeIndex;
    const QString gotoAndTeach =
        QStringLiteral("Click or right-click: send the head there (goto). Drag: teach the node "
                       "a new place");
    if (index == kHome)
        return QStringLiteral("Home node. ") + gotoAndTeach;
    if (index >= kFirstStepNode && index <= kLastStepNode)
        return QStringLiteral("Step node %1. ").arg(index) + gotoAndTeach;
    // Turns the node back into its PIR number: with alarm nodes from 9, node 11 gives 11 - 9 + 1 =
    // 3.
    if (isAlarmNode(index))
        return QStringLiteral("Where the head goes on an alarm of PIR %1. Left-click: send the "
                              "head there (goto). Right-click: raise a test alarm. Drag: teach "
                              "the node a new place")
            .arg(index - kFirstAlarmNode + 1);
    // The numbering relies on the second end coming directly after the first.
    if (index == kSweepEnd1 || index == kSweepEnd2)
        return QStringLiteral("End %1 of the sweep line. Drag: teach it a new place")
            .arg(index - kSweepEnd1 + 1);
    return QStringLiteral("The head's position. Drag it over the map and the head follows "
                          "(arrow keys move it too)");
}

void addTo(QWidget& window) {
    for (const Tip& tip : kTips)
        setTip(window.findChild<QWidget*>(QLatin1StringView(tip.name)),
               QLatin1StringView(tip.text));
    // Four PIR inputs with two relays each make the eight boxes, numbered 0..7.
    for (int box = 0; box < 8; ++box)
        setTip(window.findChild<QWidget*>(QStringLiteral("chkPIRResponse(%1)").arg(box)),
               pirResponseTip(box));
    for (int node = 0; node < NodeIndex::kNodes; ++node)
        setTip(window.findChild<QWidget*>(QStringLiteral("lblNode(%1)").arg(node)), nodeTip(node));
}

} // namespace ControlTips
