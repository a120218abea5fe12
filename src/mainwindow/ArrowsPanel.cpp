#include "ArrowsPanel.h"

#include "platform/Twips.h"

#include <QPainter>
#include <QPushButton>

namespace {

struct DirectionButton {
    QPoint twips;
    QColor background;
};

constexpr int kButtonTwips = 372;
constexpr int kPicturePixels = 32;
// A disabled button greys out whatever colour it shows, so that it looks out of use.
const QString kDisabledBackground = QStringLiteral("#c8c8c8");
const QString kDisabledText = QStringLiteral("#7a7a7a");
// The relay toggle's name, above the state it shows.
constexpr char kCaptionProperty[] = "relayCaption";

// The 32 x 32 picture of button `index`: an arrow pointing its way, or a dot for the centre.
QPixmap pictureFor(int index) {
    QPixmap picture(kPicturePixels, kPicturePixels);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    if (index == 4) {
        p.drawEllipse(QPointF(16, 16), 7, 7);
        return picture;
    }
    p.translate(16, 16);
    p.rotate(90.0 * index);
    p.drawPolygon(QPolygonF{{0, -12}, {10, 0}, {4, 0}, {4, 11}, {-4, 11}, {-4, 0}, {-10, 0}});
    return picture;
}

} // namespace

ArrowsPanel::ArrowsPanel(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("fmeArrows"));
    setFrameShape(QFrame::Box);
    const std::array<DirectionButton, kDirections> buttons{{
        {{600, 240}, QColor(255, 255, 0)},
        {{960, 600}, QColor(255, 255, 0)},
        {{600, 960}, QColor(255, 255, 0)},
        {{240, 600}, QColor(255, 255, 0)},
        {{600, 600}, QColor(0, 255, 255)},
    }};
    for (int i = 0; i < kDirections; ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("cmdDirection(%1)").arg(i));
        button->setGeometry(
            Twips::rect(buttons[i].twips.x(), buttons[i].twips.y(), kButtonTwips, kButtonTwips));
        button->setIcon(pictureFor(i));
        button->setIconSize(QSize(kPicturePixels - 12, kPicturePixels - 12));
        // Drawn whole by the style sheet, border included. A background colour alone leaves
        // the bevel to the platform style, which then paints with a fresh palette copy each
        // time and caches every one of those pictures under a new key: each tap of the pad
        // added a few kilobytes to the pixmap cache until its limit.
        button->setStyleSheet(
            QStringLiteral("QPushButton { background-color: %1; border: 2px outset #808080; }"
                           "QPushButton:pressed { border-style: inset; }"
                           "QPushButton:disabled { background-color: %2; }")
                .arg(buttons[i].background.name(), kDisabledBackground));
        button->setFocusPolicy(Qt::NoFocus);
        m_directions[i] = button;
    }
    for (int relay = 1; relay <= 2; ++relay) {
        auto* toggle = new QPushButton(this);
        toggle->setProperty(kCaptionProperty, QStringLiteral("Relay &%1").arg(relay));
        toggle->setCheckable(true);
        QFont narrow = toggle->font();
        narrow.setBold(false);
        toggle->setFont(narrow);
        toggle->setObjectName(QStringLiteral("chkRelayStatus(%1)").arg(relay));
        // Wider than the design's 612 twips, so the name and state fit in their two lines.
        toggle->setGeometry(Twips::rect(relay == 1 ? 60 : 810, 1440, 690, 492));
        colourToggle(toggle, false);
        connect(toggle, &QPushButton::toggled, this,
                [this, relay](bool on) { emit relayToggled(relay, on); });
        m_relays[relay - 1] = toggle;
    }
}

void ArrowsPanel::colourToggle(QPushButton* toggle, bool on) {
    // Sunken while checked, in the colour of the last switching, which the caption also says
    // in words for whoever cannot tell red from green.
    const QString colour = on ? QStringLiteral("#00ff00") : QStringLiteral("#ff0000");
    toggle->setText(toggle->property(kCaptionProperty).toString() +
                    (on ? QStringLiteral("\nON") : QStringLiteral("\nOFF")));
    toggle->setStyleSheet(
        QStringLiteral(
            "QPushButton { background-color: %1; border: 2px outset #808080; padding: 0px; }"
            "QPushButton:checked { border-style: inset; }"
            "QPushButton:disabled { background-color: %2; color: %3; }")
            .arg(colour, kDisabledBackground, kDisabledText));
    toggle->setProperty("relayColour", colour);
}
