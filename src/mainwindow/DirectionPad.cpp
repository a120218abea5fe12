#include "DirectionPad.h"

#include "ArrowsPanel.h"
#include "link/Command.h"
#include "link/DeviceLink.h"
#include "map/MapHost.h"
#include "map/MapWidget.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace {

enum Button { Up, Right, Down, Left, Centre };
constexpr int kLast = 255;
constexpr int kCentre = 127;

} // namespace

DirectionPad::DirectionPad(ArrowsPanel& arrows, QTimer& timArrowRepeat, DeviceLink& link,
                           MapWidget& map, MapHost& host, int& panPos, int& tiltPos,
                           QWidget& window, QObject* parent)
    : QObject(parent)
    , m_arrows(arrows)
    , m_timer(timArrowRepeat)
    , m_link(link)
    , m_map(map)
    , m_host(host)
    , m_panPos(panPos)
    , m_tiltPos(tiltPos)
    , m_window(window) {
    for (int i = 0; i < ArrowsPanel::kDirections; ++i)
        m_arrows.cmdDirection(i)->installEventFilter(this);
    connect(&m_timer, &QTimer::timeout, this, &DirectionPad::timArrowRepeat_Timer);
    qApp->installEventFilter(this);
}

bool DirectionPad::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        return onKey(event);
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    for (int i = 0; i < ArrowsPanel::kDirections; ++i) {
        if (watched == m_arrows.cmdDirection(i)) {
            event->type() == QEvent::MouseButtonPress ? press(i) : release();
            break;
        }
    }
    return false; // the button still shows itself pressed and released
}

void DirectionPad::press(int button) {
    m_tag = button;
    m_timer.start();
}

void DirectionPad::release() {
    m_timer.stop();
}

void DirectionPad::timArrowRepeat_Timer() {
    switch (m_tag) {
    case Up:
        m_tiltPos = m_tiltPos > 0 ? m_tiltPos - 1 : m_tiltPos;
        break;
    case Right:
        m_panPos = m_panPos < kLast ? m_panPos + 1 : m_panPos;
        break;
    case Down:
        m_tiltPos = m_tiltPos < kLast ? m_tiltPos + 1 : m_tiltPos;
        break;
    case Left:
        m_panPos = m_panPos > 0 ? m_panPos - 1 : m_panPos;
        break;
    default:
        m_panPos = kCentre;
        m_tiltPos = kCentre;
        break;
    }
    const ServoLimits limits = m_host.workingLimits();
    m_panPos = std::max(std::min(m_panPos, limits.panMax), limits.panMin);
    m_tiltPos = std::max(std::min(m_tiltPos, limits.tiltMax), limits.tiltMin);
    m_link.SendCommand(Command::panTo(m_panPos));
    m_link.SendCommand(Command::tiltTo(m_tiltPos));
    m_map.placeNode(NodeTable::kPositionMarker, {m_panPos, m_tiltPos});
    m_host.showPosition(false);
}

bool DirectionPad::onKey(QEvent* event) {
    auto* key = static_cast<QKeyEvent*>(event);
    static const QHash<int, int> buttons{{Qt::Key_Up, Up},
                                         {Qt::Key_Right, Right},
                                         {Qt::Key_Down, Down},
                                         {Qt::Key_Left, Left},
                                         {Qt::Key_Home, Centre}};
    const auto button = buttons.constFind(key->key());
    if (button == buttons.constEnd() || QApplication::activeWindow() != &m_window ||
        !m_arrows.isEnabled() || !m_arrows.isVisible())
        return false;
    const QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QComboBox*>(focus) ||
        qobject_cast<const QAbstractSpinBox*>(focus))
        return false;
    if (key->isAutoRepeat())
        return true;
    if (event->type() == QEvent::KeyPress) {
        m_heldKey = key->key();
        press(*button);
    } else if (key->key() == m_heldKey) {
        m_heldKey = 0;
        release();
    }
    return true;
}
