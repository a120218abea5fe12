/*
 * Builds the bar's three number inputs and its mode list at fixed places given in twips. The show
 * methods write into the controls as an operator would, so that each control's own handling sends
 * the value. In the other direction, configuration signals reach the mode list here through
 * showUnsent, and the number boxes inside SpeedInput.
 */
#include "TopBar.h"

#include "UpDown.h"
#include "platform/Twips.h"
#include "session/HeadCommands.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// The "&" in the caption makes a shortcut that moves the focus to `buddy`, so the buddy must exist
// before its label. The parent owns the label.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, QRect twips,
                  Qt::Alignment alignment, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1StringView(name));
    label->setGeometry(Twips::rect(twips.x(), twips.y(), twips.width(), twips.height()));
    label->setAlignment(alignment);
    label->setWordWrap(true);
    label->setBuddy(buddy);
    return label;
}

} // namespace

TopBar::TopBar(HeadCommands& commands, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("fmeTopBar"));
    setFrameShape(QFrame::Box);
    // The children inherit this font, so the bar stays regular even inside a bold parent.
    QFont regular = font();
    regular.setBold(false);
    setFont(regular);

    using Setting = SpeedInput::Setting;
    // The first rectangle is the box, the second its spinner, each as x, y, width, height. The pan
    // box ends at 960 + 516 = 1476 twips and its spinner starts at 1470, so the two meet without a
    // gap.
    m_pan = makeInput("txtPan", "udPan", {960, 240, 516, 288}, {1470, 210, 240, 285},
                      Setting::PanSpeed, commands);
    m_tilt = makeInput("txtTilt", "udTilt", {2520, 240, 516, 288}, {3000, 240, 240, 285},
                       Setting::TiltSpeed, commands);
    m_dwell = makeInput("txtDwell", "udDwell", {3840, 240, 756, 288}, {4560, 240, 240, 285},
                        Setting::Dwell, commands);

    m_modeList = new ModeList(this);
    m_modeList->setObjectName(QStringLiteral("cmbModes"));
    m_modeList->setGeometry(Twips::rect(5520, 240, 1812, 315));

    const HeadConfiguration& configuration = commands.configuration();
    // The mode is read when the signal arrives and not taken from its argument, so one handler
    // serves both a single change and a whole replacement.
    const auto showModeUnsent = [this, &configuration] {
        m_modeList->showUnsent(configuration.mode());
    };
    connect(&configuration, &HeadConfiguration::modeChanged, m_modeList, showModeUnsent);
    connect(&configuration, &HeadConfiguration::replaced, m_modeList, showModeUnsent);

    makeLabel(this, "lblPan", QStringLiteral("&Pan Speed"), {120, 150, 735, 390}, Qt::AlignCenter,
              m_pan->box());
    makeLabel(this, "lblTilt", QStringLiteral("&Tilt Speed"), {1800, 150, 675, 390},
              Qt::AlignCenter, m_tilt->box());
    makeLabel(this, "Label1", QStringLiteral("&Dwell"), {3345, 270, 480, 195},
              Qt::AlignRight | Qt::AlignVCenter, m_dwell->box());
    makeLabel(this, "lblMode", QStringLiteral("&Mode:"), {4920, 264, 516, 192},
              Qt::AlignLeft | Qt::AlignVCenter, m_modeList);
}

SpeedInput* TopBar::makeInput(const char* boxName, const char* spinnerName, QRect box,
                              QRect spinner, SpeedInput::Setting setting, HeadCommands& commands) {
    // The start text is set before SpeedInput connects to the box, so building the bar sends
    // nothing.
    auto* text = new QLineEdit(QString::number(HeadConfiguration::kStartSpeed), this);
    text->setObjectName(QLatin1StringView(boxName));
    text->setGeometry(Twips::rect(box.x(), box.y(), box.width(), box.height()));
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* upDown = new UpDown(this);
    upDown->setObjectName(QLatin1StringView(spinnerName));
    upDown->setGeometry(Twips::rect(spinner.x(), spinner.y(), spinner.width(), spinner.height()));
    return new SpeedInput(text, upDown, setting, commands, this);
}

void TopBar::showMode(int mode) {
    m_modeList->choose(mode);
}

void TopBar::showPanSpeed(int speed) {
    // Writing the text the box already has emits no change: 20 over "20" sends nothing.
    m_pan->box()->setText(QString::number(speed));
}

void TopBar::showTiltSpeed(int speed) {
    m_tilt->box()->setText(QString::number(speed));
}

void TopBar::showDwell(int dwell) {
    // The number passes the same bounds as typed text, so the box may end up with another one: 300
    // becomes "255".
    m_dwell->box()->setText(QString::number(dwell));
}

bool TopBar::settingsHoldWholeNumbers() const {
    for (const SpeedInput* input : {m_pan, m_tilt, m_dwell}) {
        bool whole = false;
        // This is stricter than the inputs themselves: "12.5" is accepted and sent by SpeedInput
        // but fails here, as an empty box does. Blanks around the number do no harm.
        input->box()->text().trimmed().toInt(&whole);
        if (!whole)
            return false;
    }
    return true;
}
