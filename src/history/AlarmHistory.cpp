#include "AlarmHistory.h"

#include "EventRecorder.h"

#include <QSettings>

namespace {

const QString kRetentionKey = QStringLiteral("history/retentionDays");

} // namespace

AlarmHistory::AlarmHistory(QString databasePath, QSettings& settings, Now now, QObject* parent)
    : QObject(parent)
    , m_path(std::move(databasePath))
    , m_settings(settings)
    , m_now(now ? std::move(now) : Now([] { return QDateTime::currentDateTimeUtc(); })) {
    m_thread.setObjectName(QStringLiteral("alarm history"));
    m_recorder = new EventRecorder(m_path);
    m_recorder->moveToThread(&m_thread);
    connect(m_recorder, &EventRecorder::recordingStopped, this, [this](const QString& reason) {
        addNotice(QStringLiteral("Alarm history is not being kept: %1 Alarms work as before.")
                      .arg(reason));
    });
    connect(m_recorder, &EventRecorder::damagedFileMovedAside, this, [this](const QString& aside) {
        addNotice(QStringLiteral("The alarm history file was damaged. It was moved aside to %1 "
                                 "and a new one started.")
                      .arg(aside));
    });
    connect(m_recorder, &EventRecorder::historyChanged, this, &AlarmHistory::historyChanged);
    m_thread.start();
    const int days = retentionDays();
    const QDateTime at = m_now();
    post([days, at](EventRecorder& recorder) { recorder.open(days, at); });
}

AlarmHistory::~AlarmHistory() {
    QMetaObject::invokeMethod(
        m_recorder, [recorder = m_recorder] { recorder->close(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_recorder;
}

void AlarmHistory::post(std::function<void(EventRecorder&)> job) {
    QMetaObject::invokeMethod(
        m_recorder, [recorder = m_recorder, job = std::move(job)] { job(*recorder); },
        Qt::QueuedConnection);
}

void AlarmHistory::addNotice(const QString& text) {
    m_notices.append(text);
    emit noticeAdded(text);
}

void AlarmHistory::alarmReported(int input) {
    const QDateTime at = m_now();
    post([at, input](EventRecorder& recorder) { recorder.alarmReported(at, input); });
}

void AlarmHistory::relaysApplied(bool relay1, bool relay2) {
    post([relay1, relay2](EventRecorder& recorder) { recorder.relaysApplied(relay1, relay2); });
}

void AlarmHistory::testAlarmRaised(int input) {
    const QDateTime at = m_now();
    post([at, input](EventRecorder& recorder) { recorder.testAlarmRaised(at, input); });
}

void AlarmHistory::displayEnded() {
    const QDateTime at = m_now();
    post([at](EventRecorder& recorder) { recorder.displayEnded(at); });
}

int AlarmHistory::retentionDays() const {
    bool valid = false;
    const int days = m_settings.value(kRetentionKey, kDefaultRetentionDays).toInt(&valid);
    return valid && days > 0 ? days : kDefaultRetentionDays;
}

void AlarmHistory::setRetentionDays(int days) {
    m_settings.setValue(kRetentionKey, days);
    m_settings.sync();
    const QDateTime at = m_now();
    post([days, at](EventRecorder& recorder) { recorder.removeOlderThan(days, at); });
}

void AlarmHistory::waitUntilWritten() {
    QMetaObject::invokeMethod(
        m_recorder, [] {}, Qt::BlockingQueuedConnection);
}
