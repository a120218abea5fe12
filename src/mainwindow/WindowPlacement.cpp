#include "WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>

namespace {

int overlap(const QRect& a, const QRect& b) {
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : common.width() * common.height();
}

// `start` moved so that `length` from it lies within [low, low + room); the start stays at `low`
// when it cannot.
int fittedStart(int start, int length, int low, int room) {
    return std::max(low, std::min(start, low + room - length));
}

} // namespace

QRect WindowPlacement::fitted(QRect place, const QList<QRect>& screens, QSize minimum) {
    if (screens.isEmpty())
        return place;
    const auto most =
        std::max_element(screens.begin(), screens.end(), [&place](const QRect& a, const QRect& b) {
            return overlap(place, a) < overlap(place, b);
        });
    const QRect screen = overlap(place, *most) > 0 ? *most : screens.first();
    const QSize size = place.size().boundedTo(screen.size()).expandedTo(minimum);
    return {fittedStart(place.x(), size.width(), screen.x(), screen.width()),
            fittedStart(place.y(), size.height(), screen.y(), screen.height()), size.width(),
            size.height()};
}

WindowPlacement::WindowPlacement(QWidget& window, QSettings& preferences, const QString& key)
    : QObject(&window)
    , m_window(window)
    , m_preferences(preferences)
    , m_key(key) {
    window.installEventFilter(this);
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        if (!m_restored)
            restore();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (m_restored)
            save();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void WindowPlacement::restore() {
    m_restored = true;
    // The title bar and borders, where the window manager has said how large they are.
    const QSize frame = m_window.frameGeometry().size() - m_window.size();
    // Nothing kept yet: as large as what the window holds now (a line added to its status bar
    // after it was made would otherwise cut the surface into a scrolled view).
    QRect place(m_window.pos(), m_window.size().expandedTo(m_window.sizeHint()));
    if (const QVariant saved = m_preferences.value(m_key); saved.canConvert<QRect>())
        place = saved.toRect().isValid() ? saved.toRect() : place;
    place.setSize(place.size() + frame);
    QList<QRect> screens;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screens.append(primary->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            screens.append(screen->availableGeometry());
    }
    const QSize minimum = m_window.minimumSizeHint().expandedTo(m_window.minimumSize()) + frame;
    const QRect fit = fitted(place, screens, minimum);
    m_window.resize(fit.size() - frame);
    m_window.move(fit.topLeft());
}

void WindowPlacement::save() {
    // A maximised or full-screen window keeps the place it is put back to.
    if (m_window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    m_preferences.setValue(m_key, QRect(m_window.pos(), m_window.size()));
}
