/*
 * Filters what the alarm display reports down to what is new, stamps events with the time and
 * queues them as jobs for a recorder living on a second thread. The first job posted creates the
 * recorder and starts that thread. Jobs gather in a pending list until the event loop turns, then
 * cross over as one batch in the order posted. The display fields and the pending list have no
 * lock, so they must stay on this object's thread.
 */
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
}

bool AlarmHistory::open() {
    if (m_recorder)
        return false;
    // No parent, because Qt refuses to move an object with a parent to another thread; the
    // destructor deletes it instead.
    m_recorder = new EventRecorder(m_path);
    m_recorder->moveToThread(&m_thread);
    connect(m_recorder, &EventRecorder::recordingStopped, this, [this](const QString& reason) {
        addNotice(QStringLiteral("Alarm history is not being kept: %1 Alarms work as before.")
                      .arg(reason));
    });
    connect(m_recorder, &EventRecorder::recordingHeldUp, this, [this](const QString& reason) {
        addNotice(QStringLiteral("Alarm history is waiting: %1 The alarm is written when the file "
                                 "is free again. Alarms work as before.")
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
    // Lands ahead of the event that caused it: post() calls open() before appending, and the
    // nested post() finds m_recorder set, so the list becomes open, then event.
    post([days, at](EventRecorder& recorder) { recorder.open(days, at); });
    return true;
}

AlarmHistory::~AlarmHistory() {
    if (!m_recorder)
        return;
    handOver();
    // Blocks until the batches queued earlier and the close itself have run; only then may the
    // thread quit and the recorder be deleted.
    QMetaObject::invokeMethod(
        m_recorder, [recorder = m_recorder] { recorder->close(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_recorder;
}

void AlarmHistory::post(Job job) {
    open();
    m_pending.append(std::move(job));
    // Only the first job of a batch schedules the hand-over; later ones ride along.
    if (m_pending.size() == 1)
        QMetaObject::invokeMethod(this, &AlarmHistory::handOver, Qt::QueuedConnection);
}

void AlarmHistory::handOver() {
    if (m_pending.isEmpty())
        return;
    QMetaObject::invokeMethod(
        m_recorder,
        [recorder = m_recorder, jobs = std::exchange(m_pending, {})] {
            for (const Job& job : jobs)
                job(*recorder);
        },
        Qt::QueuedConnection);
}

void AlarmHistory::addNotice(const QString& text) {
    m_notices.append(text);
    emit noticeAdded(text);
}

void AlarmHistory::alarmReported(int input) {
    // A real report must not be taken for a repeat of the test alarm's input, so the test's marks
    // go first.
    if (m_displayIsTest)
        forgetDisplay();
    // One bit per input: reporting 2 sets 4, a further 3 makes 12, and a second 2 is dropped here.
    if (m_displayInputs & (1 << input))
        return;
    m_displayInputs |= 1 << input;
    const QDateTime at = m_now();
    post([at, input](EventRecorder& recorder) { recorder.alarmReported(at, input); });
    emit alarmStarted(input);
}

void AlarmHistory::relaysApplied(bool relay1, bool relay2) {
    // An unset optional equals no pair, so a display's first states are posted even when both are
    // off.
    if (m_displayRelays == std::pair{relay1, relay2})
        return;
    m_displayRelays = std::pair{relay1, relay2};
    post([relay1, relay2](EventRecorder& recorder) { recorder.relaysApplied(relay1, relay2); });
}

void AlarmHistory::testAlarmRaised(int input) {
    forgetDisplay();
    m_displayIsTest = true;
    m_displayInputs = 1 << input;
    const QDateTime at = m_now();
    post([at, input](EventRecorder& recorder) { recorder.testAlarmRaised(at, input); });
}

void AlarmHistory::displayEnded() {
    // A display that handed nothing over has nothing to end: a quiet poll posts nothing (nor
    // opens a history nothing else opened).
    const bool handedOver = m_displayInputs != 0 || m_displayIsTest || m_displayRelays;
    forgetDisplay();
    if (!handedOver)
        return;
    const QDateTime at = m_now();
    post([at](EventRecorder& recorder) { recorder.displayEnded(at); });
}

void AlarmHistory::forgetDisplay() {
    m_displayInputs = 0;
    m_displayIsTest = false;
    m_displayRelays.reset();
}

int AlarmHistory::retentionDays() const {
    bool valid = false;
    const int days = m_settings.value(kRetentionKey, kDefaultRetentionDays).toInt(&valid);
    // A missing, non-numeric, zero or negative setting falls back to 365 days.
    return valid && days > 0 ? days : kDefaultRetentionDays;
}

void AlarmHistory::setRetentionDays(int days) {
    m_settings.setValue(kRetentionKey, days);
    m_settings.sync();
    const QDateTime at = m_now();
    post([days, at](EventRecorder& recorder) { recorder.removeOlderThan(days, at); });
}

QDateTime AlarmHistory::removalCutoff(int days) const {
    return EventRecorder::removalCutoff(days, m_now());
}

void AlarmHistory::waitUntilWritten() {
    if (!m_recorder)
        return;
    handOver();
    // An empty job suffices: queued calls run in order, so its end means the earlier batches are
    // done. Called from the recording thread, this would deadlock.
    QMetaObject::invokeMethod(
        m_recorder, [] {}, Qt::BlockingQueuedConnection);
}
