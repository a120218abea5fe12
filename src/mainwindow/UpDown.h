#pragma once

#include <QWidget>

class QToolButton;

// An up-down spinner: two small arrow buttons that ask for a step up or down. The input it is
// bound to decides what a step does.
class UpDown final : public QWidget {
    Q_OBJECT

public:
    explicit UpDown(QWidget* parent = nullptr);

signals:
    void stepped(int delta);

private:
    QToolButton* m_up;
    QToolButton* m_down;
};
