/*
 * Builds a dialog of three check boxes and keeps them in step with an AlarmPreferences object. The
 * constructor wires each box's toggled signal straight to a setter, so there is no OK step and no
 * pending state. showEvent goes the other way and reads the preferences back into the boxes, so
 * the boxes hold no settled state until the dialog is shown.
 */
#include "PreferencesDialog.h"

#include "AlarmPreferences.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QCheckBox* box(const char* name, const QString& text, const QString& tip, QWidget* parent) {
    auto* check = new QCheckBox(text, parent);
    check->setObjectName(QLatin1StringView(name));
    check->setToolTip(tip);
    return check;
}

} // namespace

PreferencesDialog::PreferencesDialog(AlarmPreferences& preferences, QWidget* parent)
    : QDialog(parent)
    , m_preferences(preferences) {
    setObjectName(QStringLiteral("frmPreferences"));
    setWindowTitle(QStringLiteral("Preferences"));
    auto* alarms = new QGroupBox(QStringLiteral("When an alarm starts"), this);
    m_notification =
        box("chkNotification", QStringLiteral("Show a desktop &notification"),
            QStringLiteral("A notification naming the PIR input and its alarm node"), alarms);
    m_sound = box("chkSound", QStringLiteral("Play a &sound"),
                  QStringLiteral("The desktop's alert sound at each alarm"), alarms);
    m_mark = box("chkLastAlarmMark", QStringLiteral("Keep a \"last &alarm\" mark on the window"),
                 QStringLiteral("It stays after the PIR clears until you click it"), alarms);
    auto* boxes = new QVBoxLayout(alarms);
    boxes->addWidget(m_notification);
    boxes->addWidget(m_sound);
    boxes->addWidget(m_mark);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("cmdClose"));
    // Close has the reject role, so its click arrives as rejected. Rejecting undoes nothing here,
    // because each toggle has already reached the preferences.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(alarms);
    layout->addWidget(buttons);

    connect(m_notification, &QCheckBox::toggled, &m_preferences, &AlarmPreferences::setNotifies);
    connect(m_sound, &QCheckBox::toggled, &m_preferences, &AlarmPreferences::setSounds);
    connect(m_mark, &QCheckBox::toggled, &m_preferences, &AlarmPreferences::setMarks);
}

// setChecked emits toggled only when the state changes, so a box that differs from the preferences
// passes the value just read back to its setter.
void PreferencesDialog::showEvent(QShowEvent* event) {
    // What is kept, also when another run or the settings file changed it meanwhile.
    m_notification->setChecked(m_preferences.notifies());
    m_sound->setChecked(m_preferences.sounds());
    m_mark->setChecked(m_preferences.marks());
    // The base class comes last, so the boxes are already right when it handles the show.
    QDialog::showEvent(event);
}
