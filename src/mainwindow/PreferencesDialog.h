#pragma once

#include <QDialog>

class AlarmPreferences;
class QCheckBox;

// Edit, Preferences…: how alarms call the operator. Each check box takes effect (and is kept)
// as soon as it is clicked.
class PreferencesDialog final : public QDialog {
    Q_OBJECT

public:
    explicit PreferencesDialog(AlarmPreferences& preferences, QWidget* parent = nullptr);

    QCheckBox* notificationBox() const { return m_notification; }
    QCheckBox* soundBox() const { return m_sound; }
    QCheckBox* markBox() const { return m_mark; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    AlarmPreferences& m_preferences;
    QCheckBox* m_notification;
    QCheckBox* m_sound;
    QCheckBox* m_mark;
};
