#include "ElidingLabel.h"

#include <QResizeEvent>

ElidingLabel::ElidingLabel(QWidget* parent)
    : QLabel(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidingLabel::setFullText(const QString& text) {
    m_fullText = text;
    elide();
}

QSize ElidingLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidingLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidingLabel::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    elide();
}

void ElidingLabel::elide() {
    // Until it is laid out and shown, the label has no width of its own to fit.
    const QString shown =
        isVisible() ? fontMetrics().elidedText(m_fullText, Qt::ElideRight, contentsRect().width())
                    : m_fullText;
    setText(shown);
    setToolTip(shown == m_fullText ? QString() : m_fullText);
}
