#pragma once

#include "platform/Twips.h"

#include <QRectF>
#include <QWidget>

// A control placed in twips, as the window design places it. The exact twips are kept, so the
// placement rules read back what they wrote; the widget mirrors them in pixels.
template <typename Base> class TwipsPlaced : public Base {
public:
    using Base::Base;

    QPointF twipsTopLeft() const { return m_twips.topLeft(); }
    QSizeF twipsSize() const { return m_twips.size(); }

    void setTwipsRect(const QRectF& rect) {
        m_twips = rect;
        this->setGeometry(Twips::rect(rect.left(), rect.top(), rect.width(), rect.height()));
    }
    void setTwipsTopLeft(const QPointF& topLeft) { setTwipsRect(QRectF(topLeft, m_twips.size())); }
    void setTwipsLeft(double left) { setTwipsTopLeft({left, m_twips.top()}); }
    void setTwipsTop(double top) { setTwipsTopLeft({m_twips.left(), top}); }

private:
    QRectF m_twips;
};
