#include "UpDown.h"

#include <QEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

UpDown::UpDown(QWidget* parent)
    : QWidget(parent)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* button : {m_up, m_down}) {
        // The buttons' own repeat restarts before the step it triggers, so that after a step
        // that waited for the board the next one was due at once, ahead of the queued release.
        button->setAutoRepeat(false);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->installEventFilter(this);
        layout->addWidget(button);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_repeatTimer.setSingleShot(true);
    for (const auto& [button, delta] : {std::pair{m_up, +1}, std::pair{m_down, -1}}) {
        const int step = delta;
        // `pressed` and `released` follow the pointer onto and off the held arrow; a button that is
        // disabled while held is released.
        connect(button, &QToolButton::pressed, this, [this, step] { onPressed(step); });
        connect(button, &QToolButton::released, this, &UpDown::onReleased);
        connect(button, &QToolButton::clicked, this, [this, step] { onClicked(step); });
    }
    connect(&m_repeatTimer, &QTimer::timeout, this, &UpDown::onRepeat);
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
    // A new hold; `pressed` alone also comes when the held pointer returns onto the arrow.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        m_repeated = false;
    return QWidget::eventFilter(watched, event);
}

void UpDown::onPressed(int delta) {
    m_heldDelta = delta;
    m_repeatTimer.start(m_up->autoRepeatDelay());
}

void UpDown::onReleased() {
    m_heldDelta = 0;
    m_repeatTimer.stop();
}

void UpDown::onClicked(int delta) {
    if (!std::exchange(m_repeated, false))
        emit stepped(delta);
}

void UpDown::onRepeat() {
    if (m_heldDelta == 0)
        return;
    m_repeated = true;
    emit stepped(m_heldDelta);
    if (m_heldDelta != 0)
        m_repeatTimer.start(m_up->autoRepeatInterval());
}
