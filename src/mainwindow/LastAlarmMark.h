#pragma once

#include <QToolButton>

// The "last alarm" mark beside the menus: hidden until an alarm starts, then it names the
// alarm and stays, also after the PIR clears, until the operator acknowledges it with a click
// (which also asks for the alarm history: historyRequested).
class LastAlarmMark final : public QToolButton {
    Q_OBJECT

public:
    explicit LastAlarmMark(QWidget* parent = nullptr);

    // Shows `text` (what the last alarm was) until acknowledged.
    void showAlarm(const QString& text);

signals:
    void historyRequested();

private:
    void acknowledge();
};
