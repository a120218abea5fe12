#pragma once

#include <QObject>

class LimitStrip;
class MapWidget;
class QAction;
class QMenu;

// The View menu: five checkable entries that hide and show groups of map items. Each click
// flips every item of the group, then the check mark; hidden items keep being moved.
class ViewOptions final : public QObject {
    Q_OBJECT

public:
    ViewOptions(QMenu& menu, MapWidget& map, LimitStrip& pan, LimitStrip& tilt,
                QObject* parent = nullptr);

    QAction* stepNodesAction() const { return m_stepNodes; }
    QAction* alarmNodesAction() const { return m_alarmNodes; }
    QAction* sweepLineAction() const { return m_sweepLine; }
    QAction* centreLinesAction() const { return m_centreLines; }
    QAction* limitsAction() const { return m_limits; }

private:
    QAction* addEntry(QMenu& menu, const char* name, const QString& caption,
                      void (ViewOptions::*flip)());
    void flipStepNodes();
    void flipAlarmNodes();
    void flipSweepLine();
    void flipCentreLines();
    void flipLimits();

    MapWidget& m_map;
    LimitStrip& m_pan;
    LimitStrip& m_tilt;
    QAction* m_stepNodes;
    QAction* m_alarmNodes;
    QAction* m_sweepLine;
    QAction* m_centreLines;
    QAction* m_limits;
};
