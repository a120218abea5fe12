#pragma once

#include "platform/Twips.h"

#include <QLabel>
#include <QRectF>
#include <QWidget>
#include <type_traits>

// A control placed in twips, as the window design places it. The exact twips are kept, so the
// placement rules read back what they wrote; the widget mirrors them in pixels.
//
// A grown window draws such a control `zoom` times its design size: its place is scaled about
// an anchor point of its parent (in the parent's twips) and a label's text grows with it, while
// the twips the rules read stay those of the design. At zoom 1 the pixels are the design's.
template <typename Base> class TwipsPlaced : public Base {
public:
    using Base::Base;

    QPointF twipsTopLeft() const { return m_twips.topLeft(); }
    QSizeF twipsSize() const { return m_twips.size(); }
    double zoom() const { return m_zoom; }

    void setTwipsRect(const QRectF& rect) {
        m_twips = rect;
        applyGeometry();
    }
    void setTwipsTopLeft(const QPointF& topLeft) { setTwipsRect(QRectF(topLeft, m_twips.size())); }
    void setTwipsLeft(double left) { setTwipsTopLeft({left, m_twips.top()}); }
    void setTwipsTop(double top) { setTwipsTopLeft({m_twips.left(), top}); }

    // Composite controls pass the zoom on to what they carry.
    virtual void setZoom(double zoom, QPointF anchor = {}) {
        if (zoom == m_zoom && anchor == m_anchor)
            return;
        if constexpr (std::is_base_of_v<QLabel, Base>) {
            if (m_designPoints < 0)
                m_designPoints = this->font().pointSizeF();
            QFont font = this->font();
            font.setPointSizeF(m_designPoints * zoom);
            this->setFont(font);
        }
        m_zoom = zoom;
        m_anchor = anchor;
        applyGeometry();
    }

private:
    void applyGeometry() {
        const QPointF topLeft = m_anchor + (m_twips.topLeft() - m_anchor) * m_zoom;
        this->setGeometry(Twips::rect(topLeft.x(), topLeft.y(), m_twips.width() * m_zoom,
                                      m_twips.height() * m_zoom));
    }

    QRectF m_twips;
    double m_zoom = 1.0;
    QPointF m_anchor;
    double m_designPoints = -1;
};
