#pragma once

#include <QTimer>
#include <QWidget>

class QToolButton;

// An up-down spinner: two small arrow buttons that ask for a step up or down. The input it is
// bound to decides what a step does.
//
// A click is one step, at the release on the arrow. An arrow held past the repeat delay steps
// again at every repeat interval while it stays held, and not once after its release: each
// repeat is counted from the end of the step before it, which may have waited for the board,
// so that a release queued during that wait is seen before another step is asked for. A hold
// that has stepped makes no further step at its release.
class UpDown final : public QWidget {
    Q_OBJECT

public:
    explicit UpDown(QWidget* parent = nullptr);

    // Delivers the repeat's timeouts ("<objectName>.repeatTimer" once named).
    QTimer& repeatTimer() { return m_repeatTimer; }

signals:
    void stepped(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onPressed(int delta);
    void onReleased();
    void onClicked(int delta);
    void onRepeat();

    QToolButton* m_up;
    QToolButton* m_down;
    QTimer m_repeatTimer;
    // The arrow held now (+1, -1), 0 while none is.
    int m_heldDelta = 0;
    // Whether the hold in progress has stepped on its own.
    bool m_repeated = false;
};
