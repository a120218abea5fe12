/*
 * A menu-bar button that is shown with an alarm's text and, when clicked, hides itself before it
 * asks for the history.
 */
#include "LastAlarmMark.h"

LastAlarmMark::LastAlarmMark(QWidget* parent)
    : QToolButton(parent) {
    setObjectName(QStringLiteral("lastAlarmMark"));
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setToolTip(QStringLiteral("The last alarm, kept until you click here: a click acknowledges "
                              "it and opens the alarm history"));
    setStyleSheet(QStringLiteral("QToolButton { color: white; background: #c00000; "
                                 "font-weight: bold; padding: 0 6px; }"));
    hide();
    connect(this, &QToolButton::clicked, this, &LastAlarmMark::acknowledge);
}

// A second alarm before the click replaces the first one's text, so one click acknowledges both.
void LastAlarmMark::showAlarm(const QString& text) {
    setText(text);
    setAccessibleName(text);
    show();
}

void LastAlarmMark::acknowledge() {
    hide();
    emit historyRequested();
}
