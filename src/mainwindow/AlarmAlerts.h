#pragma once

#include <QObject>
#include <functional>

class AlarmPreferences;
class DesktopNotifier;
class LastAlarmMark;
class QWidget;

// Calls the operator to every alarm that starts (a PIR input newly reported in a display), as
// the preferences say: a desktop notification naming the input and its alarm node, the window's
// urgency hint (always), a sound, and the "last alarm" mark on the window.
class AlarmAlerts final : public QObject {
    Q_OBJECT

public:
    // The name the operator gave stored node `node` (9..12), empty when none.
    using NodeName = std::function<QString(int node)>;

    // `sound` plays the alarm's sound; the desktop's bell when empty.
    AlarmAlerts(const AlarmPreferences& preferences, DesktopNotifier& notifier, QWidget& window,
                LastAlarmMark& mark, NodeName nodeName = {}, std::function<void()> sound = {},
                QObject* parent = nullptr);

    // Input 1..4 reported an alarm; 0 when the number after the report could not be read.
    void onAlarmStarted(int input);

    // What the notification says of input `input`'s alarm.
    static QString summary(int input);
    QString body(int input) const;

private:
    const AlarmPreferences& m_preferences;
    DesktopNotifier& m_notifier;
    QWidget& m_window;
    LastAlarmMark& m_mark;
    NodeName m_nodeName;
    std::function<void()> m_sound;
};
