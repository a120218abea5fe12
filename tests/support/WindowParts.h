#pragma once

#include "mainwindow/AlarmLamps.h"
#include "mainwindow/ArrowsPanel.h"
#include "mainwindow/PirGrid.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/TopBar.h"
#include "mainwindow/TrafficMonitor.h"
#include "map/LimitStrip.h"
#include "map/MapWidget.h"

#include <QAction>
#include <QAnyStringView>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtGlobal>

// The window's parts as automation sees them: found by their objectNames (the design names),
// anywhere below the window, never through the window's own members. A part that is missing,
// of another type or named twice ends the run at once with its name, so that no test goes on
// with a null part or the wrong one of two.
class WindowParts {
public:
    explicit WindowParts(const QObject& window)
        : m_window(window) {}

    // The one object of type `Part` named `objectName` below the window.
    template <typename Part = QWidget> Part& get(QAnyStringView objectName) const {
        const QString name = objectName.toString();
        const QList<Part*> found = m_window.findChildren<Part*>(name);
        if (found.size() != 1)
            qFatal("WindowParts: %lld objects of type %s named \"%s\" in \"%s\", not one",
                   static_cast<long long>(found.size()), Part::staticMetaObject.className(),
                   qPrintable(name), qPrintable(m_window.objectName()));
        return *found.constFirst();
    }

    // A menu entry (mnuFOpen, mnuCGetData, mnuVTraffic, ...).
    QAction& action(QAnyStringView objectName) const { return get<QAction>(objectName); }
    // The window's own timer: arrowRepeatTimer. The alarm poll's timers (alarmPollTimer,
    // testAlarmTimer) and the board finder's belong to the session and are found on it.
    QTimer& timer(QAnyStringView objectName) const { return get<QTimer>(objectName); }

    TopBar& fmeTopBar() const { return get<TopBar>("fmeTopBar"); }
    MapWidget& fmeNodes() const { return get<MapWidget>("fmeNodes"); }
    LimitStrip& fmePanAlter() const { return get<LimitStrip>("fmePanAlter"); }
    LimitStrip& fmeTiltAlter() const { return get<LimitStrip>("fmeTiltAlter"); }
    PirGrid& fmePIRs() const { return get<PirGrid>("fmePIRs"); }
    ArrowsPanel& fmeArrows() const { return get<ArrowsPanel>("fmeArrows"); }
    AlarmLamps& fmeAlarms() const { return get<AlarmLamps>("fmeAlarms"); }
    StatusPanels& stbStatus() const { return get<StatusPanels>("stbStatus"); }
    TrafficMonitor& frmTrafficMonitor() const { return get<TrafficMonitor>("frmTrafficMonitor"); }

private:
    const QObject& m_window;
};
