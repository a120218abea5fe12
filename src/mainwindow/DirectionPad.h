#pragma once

#include <QObject>

class ArrowsPanel;
class DeviceLink;
class MapHost;
class MapWidget;
class QTimer;
class QWidget;

// The direction pad: holding an arrow button (any mouse button) jogs the head one map unit per
// tick of timArrowRepeat (10 ms) in its direction; the centre button brings it to 127, 127.
// Each tick clamps to the working limits, sends "A" and "B", moves the position marker and
// writes the status bar. The release stops it wherever the pointer is then.
//
// The keyboard jogs the same way while the pad is enabled and `window` is the active window:
// holding an arrow key is holding that arrow button, Home is the centre button. Keys meant for
// a text box or the mode list stay theirs.
class DirectionPad final : public QObject {
    Q_OBJECT

public:
    DirectionPad(ArrowsPanel& arrows, QTimer& timArrowRepeat, DeviceLink& link, MapWidget& map,
                 MapHost& host, int& panPos, int& tiltPos, QWidget& window,
                 QObject* parent = nullptr);

    void press(int button);
    void release();
    void timArrowRepeat_Timer();
    // The index of the held button ("tag" of the repeat timer).
    int tag() const { return m_tag; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onKey(QEvent* event);

    ArrowsPanel& m_arrows;
    QTimer& m_timer;
    DeviceLink& m_link;
    MapWidget& m_map;
    MapHost& m_host;
    int& m_panPos;
    int& m_tiltPos;
    QWidget& m_window;
    int m_tag = 0;
    int m_heldKey = 0;
};
