#pragma once

#include <QList>
#include <QObject>
#include <QRect>

class QSettings;
class QWidget;

// Where a top-level window stands and how large it is: kept in the preferences as the operator
// moves and resizes it, and put back when it is first shown, always on a screen that is there
// now (a screen unplugged, a smaller one, a larger scale factor since the last run).
class WindowPlacement final : public QObject {
    Q_OBJECT

public:
    // `place` (top-left corner of the frame, size of the window) moved and shrunk, down to
    // `minimum`, onto the screen of `screens` (available areas) it overlaps most, or onto the
    // first one when it overlaps none. A window larger than its screen keeps the top-left corner
    // on it, so the title bar and menus can be reached.
    static QRect fitted(QRect place, const QList<QRect>& screens, QSize minimum);

    // The place is kept in `preferences` under `key`.
    WindowPlacement(QWidget& window, QSettings& preferences, const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restore();
    void save();

    QWidget& m_window;
    QSettings& m_preferences;
    QString m_key;
    bool m_restored = false;
};
