/*
 * Shows three text panels side by side and a notice laid over the third. Callers number the panels
 * from 1, while m_panels counts from 0, so each access shifts by one. Both kinds of notice share
 * one label and one timer, and m_noticePasses tells whether the timer may clear the line. Mouse
 * presses pass through the labels to this widget, which finds the panel by its geometry.
 */
#include "StatusPanels.h"

#include "link/PanAxis.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

namespace {

constexpr int kPositionPanelTwips = 1000;

} // namespace

StatusPanels::StatusPanels(QWidget* parent)
    : QWidget(parent)
    , m_notice(new QLabel(this))
    , m_noticeTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("stbStatus"));
    const std::array<QString, 3> designTexts{QStringLiteral("Pan:"), QStringLiteral("Tilt:"),
                                             QStringLiteral("Nodes:")};
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(designTexts[i], this);
        panel->setObjectName(QStringLiteral("stbStatus.Panel(%1)").arg(i + 1));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_panels[i] = panel;
    }
    m_notice->setObjectName(QStringLiteral("stbStatus.Notice"));
    m_notice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_notice->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_notice->hide();
    m_noticeTimer->setObjectName(QStringLiteral("noticeTimer"));
    m_noticeTimer->setSingleShot(true);
    m_noticeTimer->setInterval(kPassingNoticeTime);
    // Only a passing notice is cleared here; a lasting one has reset the flag.
    connect(m_noticeTimer, &QTimer::timeout, this, [this] {
        if (m_noticePasses)
            showNotice(QString());
    });
}

QString StatusPanels::panelText(int panel) const {
    // A panel outside 1 to 3 makes at() throw std::out_of_range; 0 becomes -1, which converts to a
    // huge index.
    return m_panels.at(panel - 1)->text();
}

void StatusPanels::setPanelText(int panel, const QString& text) {
    m_panels.at(panel - 1)->setText(text);
}

void StatusPanels::resizeEvent(QResizeEvent*) {
    const int fixed = Twips::toPixels(kPositionPanelTwips);
    m_panels[0]->setGeometry(0, 0, fixed, height());
    m_panels[1]->setGeometry(fixed, 0, fixed, height());
    // Panel 3 gets what the two fixed panels leave: with 67 pixels each and a width of 500 it
    // starts at 134 and is 366 wide. In a window narrower than both, its width stops at 0 instead
    // of going negative.
    m_panels[2]->setGeometry(2 * fixed, 0, std::max(0, width() - 2 * fixed), height());
    constexpr int kNoticeMargin = 4;
    m_notice->setGeometry(m_panels[2]->geometry().adjusted(0, 0, -kNoticeMargin, 0));
}

void StatusPanels::showNotice(const QString& text) {
    // Flag and timer are reset first, so that the timeout of an earlier passing notice cannot
    // clear this text.
    m_noticePasses = false;
    m_noticeTimer->stop();
    m_notice->setText(text);
    m_notice->setHidden(text.isEmpty());
}

void StatusPanels::showPassingNotice(const QString& text) {
    showNotice(text);
    // This must follow showNotice, which clears the flag and stops the timer.
    m_noticePasses = true;
    m_noticeTimer->start();
}

QString StatusPanels::notice() const {
    return m_notice->text();
}

void StatusPanels::showNodeCount(const QString& count) {
    // The count is kept without its caption for nodeCountText; a direct setPanelText(3, ...) does
    // not change it.
    m_nodeCount = count;
    setPanelText(3, QStringLiteral("Nodes: ") + count);
}

void StatusPanels::showPosition(std::optional<QPoint> head, bool dragging) {
    const QString unknown = QStringLiteral("?");
    // Pan is converted from map to board units, while tilt is shown as the map holds it.
    setPanelText(1, QStringLiteral("Pan: %1").arg(
                        head ? QString::number(PanAxis::boardFromMap(head->x())) : unknown));
    setPanelText(2, (dragging ? QStringLiteral(" Tilt: %1") : QStringLiteral(" Tilt:%1"))
                        .arg(head ? QString::number(head->y()) : unknown));
}

void StatusPanels::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    for (int i = 0; i < 3; ++i) {
        if (m_panels[i]->geometry().contains(event->position().toPoint())) {
            emit panelClicked(i + 1);
            return;
        }
    }
}
