/*
 * Builds a grid of check boxes, one bit of a mask each, and keeps it in step with the session's
 * configuration in both directions. A toggled box gathers the whole mask and hands it to the
 * commands, while a mask coming from the configuration is shown with the boxes' signals blocked,
 * so it is not sent back. Loading a file leaves the signals on, because there each change is meant
 * to be sent.
 */
#include "PirGrid.h"

#include "platform/Twips.h"
#include "session/HeadCommands.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>

namespace {

constexpr std::array<int, 4> kRowY{720, 1116, 1524, 1920};
// Wide and tall enough for a bold digit and a check box's indicator in the usual styles (the
// window design's 108 and 192 twips cut off a digit's side and the indicator's lower edge).
constexpr int kPirNumberWidthTwips = 165;
constexpr int kResponseBoxHeightTwips = 225;

void addLabel(QWidget* parent, const QString& name, const QString& text, QRect twips, bool wrap) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // The rectangle merely carries four numbers in twips, converted here for the screen.
    label->setGeometry(Twips::rect(twips.x(), twips.y(), twips.width(), twips.height()));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(wrap);
}

} // namespace

PirGrid::PirGrid(HeadCommands& commands, QWidget* parent)
    : QGroupBox(QStringLiteral("PIRs"), parent)
    , m_commands(commands) {
    setObjectName(QStringLiteral("fmePIRs"));
    addLabel(this, QStringLiteral("lblRelay(1)"), QStringLiteral("Relay 1"), {324, 240, 540, 384},
             true);
    addLabel(this, QStringLiteral("lblRelay(2)"), QStringLiteral("Relay 2"), {888, 240, 528, 384},
             true);
    for (int p = 1; p <= 4; ++p)
        addLabel(this, QStringLiteral("lblPIR(%1)").arg(p), QString::number(p),
                 {120, kRowY[p - 1], kPirNumberWidthTwips, 192}, false);
    // Even boxes stand in the left column and odd ones in the right, two to a row: box 5 is at x
    // 1080 in the third row, y 1524.
    for (int k = 0; k < kBoxes; ++k) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("chkPIRResponse(%1)").arg(k));
        box->setGeometry(
            Twips::rect(k % 2 == 0 ? 528 : 1080, kRowY[k / 2], 252, kResponseBoxHeightTwips));
        // toggled also fires when the program changes a box, which showLoadedMask relies on and
        // showUnsent has to silence.
        connect(box, &QCheckBox::toggled, this, &PirGrid::onBoxChanged);
        m_boxes[k] = box;
    }
    HeadConfiguration& configuration = m_commands.configuration();
    connect(&configuration, &HeadConfiguration::responseMaskChanged, this, &PirGrid::showUnsent);
    connect(&configuration, &HeadConfiguration::replaced, this,
            [this, &configuration] { showUnsent(configuration.responseMask()); });
}

// An index outside 0..7 throws, since at() checks it.
bool PirGrid::isChecked(int index) const {
    return m_boxes.at(index)->isChecked();
}

void PirGrid::showUnsent(int mask) {
    for (int k = 0; k < kBoxes; ++k) {
        const QSignalBlocker quiet(m_boxes[k]);
        m_boxes[k]->setChecked((mask & (1 << k)) != 0);
    }
}

bool PirGrid::showLoadedMask(int mask) {
    bool changed = false;
    for (int k = 0; k < kBoxes; ++k) {
        QCheckBox* box = m_boxes[k];
        // Read before the box is cleared, as its old state would be lost afterwards.
        changed = changed || box->isChecked();
        // Each box is cleared and, if wanted, checked again within its own turn. Going from mask 3
        // to mask 2 thus hands over 2, then 0, then 2.
        box->setChecked(false);
        if (mask & (1 << k)) {
            box->setChecked(true);
            changed = true;
        }
    }
    // Covers the case where no box toggled, so that no handler ran to pass on a mask.
    m_commands.configuration().setResponseMask(mask);
    return changed;
}

// Rebuilds the mask from all the boxes, whichever one changed: boxes 0 and 5 checked give 1 + 32 =
// 33.
void PirGrid::onBoxChanged() {
    int checked = 0;
    for (int k = 0; k < kBoxes; ++k) {
        if (m_boxes[k]->isChecked())
            checked += 1 << k;
    }
    m_commands.setResponseMask(checked);
}
