/*
 * Builds a frame with a caption above a row of four numbered lamps, made once in the constructor
 * and owned by the frame as its Qt children.
 */
#include "AlarmLamps.h"

#include "platform/Twips.h"

#include <QLabel>

AlarmLamps::AlarmLamps(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("fmeAlarms"));
    setFrameShape(QFrame::Box);
    QFont big = font();
    big.setPointSizeF(13.5);
    big.setBold(true);

    auto* caption = new QLabel(QStringLiteral("ALARMS"), this);
    caption->setObjectName(QStringLiteral("Label2"));
    caption->setGeometry(Twips::rect(0, 240, 1572, 348));
    caption->setAlignment(Qt::AlignCenter);
    caption->setFont(big);

    // Left edges in twips. Lamps are 348 wide, so the first ends at 70 + 348 = 418, just short of
    // the next at 432.
    const std::array<int, 4> left{70, 432, 792, 1150};
    for (int alarm = 1; alarm <= 4; ++alarm) {
        auto* lamp = new QLabel(QString::number(alarm), this);
        lamp->setObjectName(QStringLiteral("lblALARM(%1)").arg(alarm));
        lamp->setGeometry(Twips::rect(left[alarm - 1], 720, 348, 396));
        lamp->setFrameShape(QFrame::Box);
        lamp->setAlignment(Qt::AlignCenter);
        lamp->setFont(big);
        m_lamps[alarm - 1] = lamp;
    }
}
