/*
 * Reads and writes three yes or no choices directly in the settings store, with no copy kept in
 * memory. The getters therefore give what the store holds at that moment, or their own default
 * when the key is absent. The setters share setValue, which announces a change only when it writes
 * one.
 */
#include "AlarmPreferences.h"

#include <QSettings>

namespace {

constexpr const char* kNotificationKey = "alarms/notification";
constexpr const char* kSoundKey = "alarms/sound";
constexpr const char* kMarkKey = "alarms/lastAlarmMark";

} // namespace

AlarmPreferences::AlarmPreferences(QSettings& settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings) {}

bool AlarmPreferences::notifies() const {
    return value(kNotificationKey, true);
}

bool AlarmPreferences::sounds() const {
    return value(kSoundKey, false);
}

bool AlarmPreferences::marks() const {
    return value(kMarkKey, true);
}

void AlarmPreferences::setNotifies(bool on) {
    setValue(kNotificationKey, on);
}

void AlarmPreferences::setSounds(bool on) {
    setValue(kSoundKey, on);
}

void AlarmPreferences::setMarks(bool on) {
    setValue(kMarkKey, on);
}

bool AlarmPreferences::value(const char* key, bool byDefault) const {
    return m_settings.value(QLatin1StringView(key), byDefault).toBool();
}

void AlarmPreferences::setValue(const char* key, bool on) {
    // An absent key reads as the opposite of `on`, so a first choice is stored even when it equals
    // the default: setSounds(false) on an empty store reads true and writes false.
    if (value(key, !on) == on)
        return;
    m_settings.setValue(QLatin1StringView(key), on);
    emit changed();
}
