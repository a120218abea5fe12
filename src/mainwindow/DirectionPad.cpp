#include "DirectionPad.h"

#include "ArrowsPanel.h"
#include "map/MapHost.h"
#include "map/MapWidget.h"
#include "session/HeadCommands.h"
#include "session/HeadConfiguration.h"
#include "session/OperatingState.h"
#include "session/OperatorLock.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace {

enum Button { Up, Right, Down, Left, Centre };
constexpr int kLast = 255;
constexpr int kCentre = 127;

std::optional<int> buttonOfKey(int key) {
    static const QHash<int, int> buttons{{Qt::Key_Up, Up},
                                         {Qt::Key_Right, Right},
                                         {Qt::Key_Down, Down},
                                         {Qt::Key_Left, Left},
                                         {Qt::Key_Home, Centre}};
    const auto button = buttons.constFind(key);
    if (button == buttons.constEnd())
        return std::nullopt;
    return *button;
}

} // namespace

DirectionPad::DirectionPad(ArrowsPanel& arrows, QTimer& repeatTimer, HeadCommands& commands,
                           MapWidget& map, MapHost& host, const OperatorLock& lock,
                           OperatingState& state, QWidget& window, QWidget& surface,
                           QObject* parent)
    : QObject(parent)
    , m_arrows(arrows)
    , m_timer(repeatTimer)
    , m_commands(commands)
    , m_map(map)
    , m_host(host)
    , m_lock(lock)
    , m_state(state)
    , m_window(window)
    , m_surface(surface)
    , m_fineStepTimer(new QTimer(this)) {
    for (int i = 0; i < ArrowsPanel::kDirections; ++i)
        m_arrows.directionButton(i)->installEventFilter(this);
    connect(&m_timer, &QTimer::timeout, this, &DirectionPad::onRepeatTick);
    m_fineStepTimer->setObjectName(QStringLiteral("fineStepTimer"));
    m_fineStepTimer->setSingleShot(true);
    m_fineStepTimer->setInterval(kFineStepDelay);
    connect(m_fineStepTimer, &QTimer::timeout, this, &DirectionPad::onFineStepDue);
    connect(&m_lock, &OperatorLock::changed, this, &DirectionPad::onLockChanged);
    qApp->installEventFilter(this);
}

bool DirectionPad::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return onKey(static_cast<QKeyEvent*>(event));
    case QEvent::WindowDeactivate:
        if (watched == &m_window)
            release();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // a quick second tap is a press like the first
        for (int i = 0; i < ArrowsPanel::kDirections; ++i) {
            if (watched == m_arrows.directionButton(i)) {
                // A disabled button's presses reach this filter before Qt drops them.
                if (!m_lock.allows(OperatorLock::Action::Jog))
                    return true;
                press(i);
            }
        }
        return false; // the button still shows itself pressed
    case QEvent::MouseButtonRelease:
        for (int i = 0; i < ArrowsPanel::kDirections; ++i) {
            if (watched == m_arrows.directionButton(i))
                release();
        }
        return false;
    default:
        return false;
    }
}

void DirectionPad::onLockChanged() {
    if (!m_lock.allows(OperatorLock::Action::Jog))
        release();
}

void DirectionPad::press(int button) {
    m_tag = button;
    m_timer.start();
    m_state.setJogging(true);
}

void DirectionPad::release() {
    m_heldKey = 0;
    m_fineKey = 0;
    m_fineHeld = false;
    m_fineStepTimer->stop();
    m_timer.stop();
    m_state.setJogging(false);
}

void DirectionPad::onRepeatTick() {
    if (!m_lock.allows(OperatorLock::Action::Jog) || isMarkerHeld()) {
        release();
        return;
    }
    step(m_tag);
    // A step may wait seconds for a silent board, and the release that came meanwhile is still
    // queued: the repeat counts again from the step's end, so that the release is handled
    // before another step could be sent.
    if (m_timer.isActive())
        m_timer.start();
}

void DirectionPad::step(int button) {
    int pan = m_state.headPan();
    int tilt = m_state.headTilt();
    switch (button) {
    case Up:
        tilt = tilt > 0 ? tilt - 1 : tilt;
        break;
    case Right:
        pan = pan < kLast ? pan + 1 : pan;
        break;
    case Down:
        tilt = tilt < kLast ? tilt + 1 : tilt;
        break;
    case Left:
        pan = pan > 0 ? pan - 1 : pan;
        break;
    default:
        pan = kCentre;
        tilt = kCentre;
        break;
    }
    const ServoLimits limits = m_commands.configuration().workingLimits();
    pan = std::max(std::min(pan, limits.panMax), limits.panMin);
    tilt = std::max(std::min(tilt, limits.tiltMax), limits.tiltMin);
    m_commands.jogTo({pan, tilt});
    m_map.placeNode(NodeTable::kPositionMarker, {pan, tilt});
    m_host.showPosition(false);
}

void DirectionPad::onFineStepDue() {
    if (m_fineHeld && m_lock.allows(OperatorLock::Action::Jog) && !isMarkerHeld())
        step(m_fineButton);
}

bool DirectionPad::isMarkerHeld() const {
    return m_state.hand() == OperatingState::Hand::Dragging;
}

bool DirectionPad::keysMayJog() const {
    if (!m_lock.allows(OperatorLock::Action::Jog) || QApplication::activeWindow() != &m_window ||
        QApplication::activePopupWidget() != nullptr ||
        QApplication::activeModalWidget() != nullptr)
        return false;
    const QWidget* focus = QApplication::focusWidget();
    return focus == nullptr || focus == &m_window || focus == &m_surface ||
           m_map.isAncestorOf(focus);
}

bool DirectionPad::onKey(QKeyEvent* key) {
    const auto button = buttonOfKey(key->key());
    if (!button)
        return false;
    const bool held = m_heldKey != 0 && key->key() == m_heldKey;
    const bool fineKey = m_fineKey != 0 && key->key() == m_fineKey;
    if (key->type() == QEvent::KeyRelease) {
        // Wherever the release goes, it ends the repeat its key started, and a fine step its
        // auto-repeat still asked for is not made.
        if (held && !key->isAutoRepeat())
            release();
        if (fineKey) {
            m_fineHeld = false;
            m_fineReleasedAt = key->timestamp();
            m_fineStepTimer->stop();
        }
        return held || fineKey;
    }
    if (held)
        return true; // the key's own auto-repeat
    if (!keysMayJog())
        return false;
    // While the operator's hand holds a marker, the drop teaches where the drag put it.
    if (isMarkerHeld())
        return true;
    // Shift makes each press exactly one step, with no repeat timer: a fine move that a tap of
    // the timer's 10 ms ticks cannot give. The key's own auto-repeats step again while it is
    // held, one at a time: each asks for one step shortly after, and asks again while that is
    // due; the repeats that queued up while a step waited for the board are one step, and the
    // release queued behind them cancels it. An X server repeats a key as a release and a press
    // at the same time, which the toolkit marks as a repeat only when it sees both at once.
    if ((key->modifiers() & Qt::ShiftModifier) && *button != Centre) {
        const bool repeat = key->isAutoRepeat() || (fineKey && key->timestamp() != 0 &&
                                                    key->timestamp() == m_fineReleasedAt);
        if (!repeat) {
            m_fineKey = key->key();
            m_fineButton = *button;
            m_fineHeld = true;
            step(*button);
        } else if (fineKey) {
            m_fineHeld = true;
            m_fineStepTimer->start();
        }
        return true;
    }
    if (key->isAutoRepeat())
        return true;
    press(*button);
    m_heldKey = key->key();
    return true;
}
