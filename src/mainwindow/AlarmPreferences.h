#pragma once

#include <QObject>

class QSettings;

// How the window calls the operator to an alarm, kept per user in the settings store: a
// desktop notification (on unless turned off), a sound (off unless turned on) and the "last
// alarm" mark that stays on the window until acknowledged (on unless turned off).
class AlarmPreferences final : public QObject {
    Q_OBJECT

public:
    explicit AlarmPreferences(QSettings& settings, QObject* parent = nullptr);

    bool notifies() const;
    bool sounds() const;
    bool marks() const;
    void setNotifies(bool on);
    void setSounds(bool on);
    void setMarks(bool on);

signals:
    void changed();

private:
    bool value(const char* key, bool byDefault) const;
    void setValue(const char* key, bool on);

    QSettings& m_settings;
};
