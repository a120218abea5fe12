/*
 * Keeps at most one event in progress, in m_current, and saves it again when its inputs, relays or
 * end change. The public calls change m_current and then go through write(), which first empties
 * m_heldBack and then hands the current event to store(). Without a store, before open() or once
 * recording has stopped, m_current is still followed but write() saves nothing.
 */
#include "EventRecorder.h"

#include "EventStore.h"
#include "HistoryDatabase.h"
#include "HistoryFailure.h"

namespace {

constexpr int kFirstAlarmNode = 9; // the alarm node of input 1; input n's is 8 + n

} // namespace

EventRecorder::EventRecorder(QString databasePath, QObject* parent)
    : QObject(parent)
    , m_path(std::move(databasePath)) {}

EventRecorder::~EventRecorder() {
    close();
}

void EventRecorder::open(int retentionDays, const QDateTime& now) {
    m_database = std::make_unique<HistoryDatabase>(m_path);
    if (!m_database->open(HistoryDatabase::Purpose::Recording)) {
        stop(m_database->failure());
        return;
    }
    if (!m_database->movedAsidePath().isEmpty())
        emit damagedFileMovedAside(m_database->movedAsidePath());
    m_store = std::make_unique<EventStore>(m_database->connection());
    removeOlderThan(retentionDays, now);
}

void EventRecorder::close() {
    // A last try for what a lock held back.
    if (m_store)
        writeHeldBack();
    m_store.reset();
    m_database.reset();
}

void EventRecorder::stop(QString reason) {
    close();
    m_current.reset();
    m_heldBack.clear();
    if (m_stopped)
        return;
    m_stopped = true;
    emit recordingStopped(reason);
}

void EventRecorder::alarmReported(const QDateTime& at, int input) {
    if (m_current && m_current->test)
        finish(at);
    if (!m_current)
        start(at, input, false);
    else
        addInput(input);
}

void EventRecorder::relaysApplied(bool relay1, bool relay2) {
    // A relay state not yet known equals neither true nor false, so the first report is written
    // even when both are off; repeats of the same pair cost no write.
    if (!m_current || (m_current->relay1 == relay1 && m_current->relay2 == relay2))
        return;
    m_current->relay1 = relay1;
    m_current->relay2 = relay2;
    write();
}

void EventRecorder::testAlarmRaised(const QDateTime& at, int input) {
    if (m_current)
        finish(at);
    start(at, input, true);
}

void EventRecorder::displayEnded(const QDateTime& at) {
    if (m_current)
        finish(at);
}

QDateTime EventRecorder::removalCutoff(int retentionDays, const QDateTime& now) {
    return now.addDays(-retentionDays);
}

void EventRecorder::removeOlderThan(int retentionDays, const QDateTime& now) {
    if (!m_store)
        return;
    const int removed = m_store->removeStartedBefore(removalCutoff(retentionDays, now));
    if (removed < 0)
        failed();
    else if (removed > 0)
        emit historyChanged();
}

void EventRecorder::start(const QDateTime& at, int input, bool test) {
    AlarmEvent event;
    event.started = at.toUTC();
    event.test = test;
    m_current = event;
    addInput(input);
    write();
}

void EventRecorder::addInput(int input) {
    if (m_current->inputs.contains(input))
        return;
    m_current->inputs.append(input);
    // The first usable input settles the node for good: an unusable input followed by input 3
    // gives 9 - 1 + 3 = 11, and a later input 1 leaves it at 11.
    if (!m_current->node && input != AlarmEvent::kUnusableInput)
        m_current->node = kFirstAlarmNode - 1 + input;
    // The event's start writes it with its first input.
    if (m_current->inputs.size() > 1)
        write();
}

void EventRecorder::finish(const QDateTime& at) {
    m_current->ended = at.toUTC();
    // HeldBack means that recording goes on, so m_current is still there to copy; a stop inside
    // write() would have emptied it.
    if (write() == Written::HeldBack)
        m_heldBack.append(*m_current);
    m_current.reset();
}

bool EventRecorder::writeHeldBack() {
    while (!m_heldBack.isEmpty()) {
        if (!store(m_heldBack.first()))
            return false;
        // Removed only once stored, so a lock keeps this event and those behind it in order.
        m_heldBack.removeFirst();
        emit historyChanged();
    }
    return true;
}

bool EventRecorder::store(AlarmEvent& event) {
    // An event a lock held back goes in whole, with all it gathered meanwhile.
    if (event.id == 0) {
        const auto id = m_store->insert(event);
        if (!id) {
            failed();
            return false;
        }
        // With its id set, the next store() of this event rewrites its row and does not insert a
        // second one.
        event.id = *id;
    } else if (!m_store->update(event)) {
        failed();
        return false;
    }
    return true;
}

EventRecorder::Written EventRecorder::write() {
    if (!m_store)
        return Written::NotRecording;
    // A failed backlog skips the current event, which keeps the order and avoids reading an
    // m_current that a stop has emptied. The store is gone once recording stops, so m_store tells
    // the two outcomes apart.
    if (!writeHeldBack() || !store(*m_current))
        return m_store ? Written::HeldBack : Written::NotRecording;
    m_heldUpTold = false;
    emit historyChanged();
    return Written::Yes;
}

void EventRecorder::failed() {
    // A copy, because stop() destroys the store that owns the original.
    const QSqlError error = m_store->lastError();
    if (HistoryFailure::kindOf(error) != HistoryFailure::Kind::Locked) {
        stop(HistoryFailure::describe(error, m_path));
        return;
    }
    if (!m_heldUpTold) {
        m_heldUpTold = true;
        emit recordingHeldUp(HistoryFailure::describe(error, m_path));
    }
}
