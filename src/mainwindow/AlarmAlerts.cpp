/*
 * Turns the start of one alarm into its signals, in a fixed order: notification, window alert,
 * sound, mark. The preferences are read at each alarm, so a changed choice counts from the next
 * one. The notification and the mark share the summary text, and the body adds which alarm node
 * the input belongs to.
 */
#include "AlarmAlerts.h"

#include "AlarmPreferences.h"
#include "DesktopNotifier.h"
#include "LastAlarmMark.h"
#include "link/NodeIndex.h"

#include <QApplication>
#include <QTime>
#include <QWidget>

namespace {

// Until the operator turns to the window: it flashes in the task bar and asks for attention.
constexpr int kUntilActivated = 0;

} // namespace

// The preferences, notifier, window and mark are kept by reference and must outlive this object.
// An empty sound is replaced here, so onAlarmStarted can call m_sound without testing it.
AlarmAlerts::AlarmAlerts(const AlarmPreferences& preferences, DesktopNotifier& notifier,
                         QWidget& window, LastAlarmMark& mark, NodeName nodeName,
                         std::function<void()> sound, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_notifier(notifier)
    , m_window(window)
    , m_mark(mark)
    , m_nodeName(std::move(nodeName))
    , m_sound(sound ? std::move(sound) : std::function<void()>(&QApplication::beep)) {}

QString AlarmAlerts::summary(int input) {
    if (input < 1)
        return QStringLiteral("PIR alarm");
    return QStringLiteral("PIR %1 alarm").arg(input);
}

QString AlarmAlerts::body(int input) const {
    if (input < 1)
        return QStringLiteral("A PIR input reported an alarm, but its number could not be read.");
    // Inputs count from 1 and alarm nodes from 9, so input 3 gives 9 - 1 + 3 = node 11.
    const int node = NodeIndex::kFirstAlarmNode - 1 + input;
    const QString name = m_nodeName ? m_nodeName(node) : QString();
    // The operator's name is put in last, so a "%1" inside it is not taken for a place to fill.
    const QString nodeText = name.isEmpty()
                                 ? QStringLiteral("alarm node %1").arg(node)
                                 : QStringLiteral("alarm node %1 (%2)").arg(node).arg(name);
    return QStringLiteral("PIR input %1 reported an alarm at %2.").arg(input).arg(nodeText);
}

void AlarmAlerts::onAlarmStarted(int input) {
    if (m_preferences.notifies())
        m_notifier.notify(summary(input), body(input));
    QApplication::alert(&m_window, kUntilActivated);
    if (m_preferences.sounds())
        m_sound();
    if (m_preferences.marks()) {
        m_mark.showAlarm(QStringLiteral("Last alarm: %1 at %2")
                             .arg(summary(input), QTime::currentTime().toString(u"HH:mm:ss")));
    }
}
