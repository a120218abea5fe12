#pragma once

#include <QFrame>
#include <array>

class QLabel;

// fmeAlarms: the "ALARMS" caption and the four lamps (lblALARM(1..4)), one per PIR input.
class AlarmLamps final : public QFrame {
    Q_OBJECT

public:
    explicit AlarmLamps(QWidget* parent = nullptr);

    QLabel* alarmLamp(int alarm) const { return m_lamps.at(alarm - 1); }

private:
    std::array<QLabel*, 4> m_lamps{};
};
