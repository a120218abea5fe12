#pragma once

#include <QObject>

class AlarmHistory;
class QWidget;

// Tells the operator, once each, what the history has to say (not being kept, a damaged file
// moved aside), in a box that does not block the window: alarms and drags go on meanwhile.
class HistoryNotice final : public QObject {
    Q_OBJECT

public:
    // Shows the notices `history` already has, then each new one, over `window`.
    HistoryNotice(AlarmHistory& history, QWidget& window);

private:
    void show(const QString& text);

    QWidget& m_window;
};
