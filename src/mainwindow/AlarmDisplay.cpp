#include "AlarmDisplay.h"

#include "AlarmLamps.h"
#include "ArrowsPanel.h"
#include "PirGrid.h"
#include "link/AlarmReport.h"
#include "link/DeviceLink.h"
#include "map/GlyphLabel.h"
#include "map/MapWidget.h"
#include "map/OperatorLock.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

const QColor kRed(255, 0, 0);
const QColor kMagenta(255, 0, 255);

void setLampColour(QLabel* lamp, const QColor& colour) {
    QPalette palette = lamp->palette();
    palette.setColor(QPalette::WindowText, colour);
    lamp->setPalette(palette);
}

int alarmNode(int alarm) {
    return NodeTable::kFirstAlarmNode - 1 + alarm;
}

} // namespace

AlarmDisplay::AlarmDisplay(DeviceLink& link, AlarmLamps& lamps, MapWidget& map, ArrowsPanel& arrows,
                           PirGrid& responses, QTimer& timer1, QTimer& timer2, OperatorLock& lock,
                           QObject* parent)
    : QObject(parent)
    , m_link(link)
    , m_lamps(lamps)
    , m_map(map)
    , m_arrows(arrows)
    , m_responses(responses)
    , m_timer1(timer1)
    , m_timer2(timer2)
    , m_lock(lock) {
    connect(&m_timer1, &QTimer::timeout, this, &AlarmDisplay::Timer1_Timer);
    connect(&m_timer2, &QTimer::timeout, this, &AlarmDisplay::Timer2_Timer);
}

void AlarmDisplay::saveRelays() {
    SavedRelays = {m_arrows.chkRelayStatus(1)->isChecked(),
                   m_arrows.chkRelayStatus(2)->isChecked()};
}

void AlarmDisplay::Timer1_Timer() {
    const QByteArray received = m_link.port().readAll();
    if (const AlarmReport::Reading reading = AlarmReport::read(received); reading.reported) {
        if (m_arrows.alarmClear())
            saveRelays();
        m_arrows.setAlarmClear(false);
        // An "A" whose number is unusable still counts as a report: input 0.
        emit alarmReported(reading.alarm.value_or(0));
        if (reading.alarm)
            RaiseAlarm(*reading.alarm, false);
        m_lock.setAlarmShown(true);
        return;
    }
    if (!m_arrows.alarmClear()) {
        emit displayEnded();
        m_arrows.setAlarmClear(true);
        m_arrows.chkRelayStatus(1)->setChecked(SavedRelays[0]);
        m_arrows.chkRelayStatus(2)->setChecked(SavedRelays[1]);
    }
    for (int alarm = 1; alarm <= AlarmReport::kInputs; ++alarm) {
        setLampColour(m_lamps.lblALARM(alarm), Qt::black);
        m_map.lblNode(alarmNode(alarm))->setColour(kRed);
    }
    m_lock.setAlarmShown(false);
}

void AlarmDisplay::Timer2_Timer() {
    m_timer2.stop();
    m_arrows.setAlarmClear(false);
    m_timer1.start();
}

void AlarmDisplay::RaiseAlarm(int alarm, bool testAlarm) {
    setLampColour(m_lamps.lblALARM(alarm), kRed);
    m_map.lblNode(alarmNode(alarm))->setColour(kMagenta);
    for (int relay = 1; relay <= 2; ++relay) {
        QPushButton* toggle = m_arrows.chkRelayStatus(relay);
        const bool on = m_responses.isChecked(2 * (alarm - 1) + (relay - 1));
        toggle->setChecked(on);
        if (!testAlarm)
            ArrowsPanel::colourToggle(toggle, on);
    }
    emit relaysApplied(m_arrows.chkRelayStatus(1)->isChecked(),
                       m_arrows.chkRelayStatus(2)->isChecked());
}

void AlarmDisplay::raiseTestAlarm(int alarm) {
    saveRelays();
    m_timer1.stop();
    m_timer2.start();
    emit testAlarmRaised(alarm);
    RaiseAlarm(alarm, true);
    GlyphLabel* position = m_map.lblNode(NodeTable::kPositionMarker);
    position->raise();
    position->setTwipsTopLeft(m_map.lblNode(alarmNode(alarm))->twipsTopLeft());
}
