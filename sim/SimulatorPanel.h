#pragma once

#include "BoardModel.h"

#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QPushButton;
class QSpinBox;

// The simulated board on screen: where its head points, its two relays as lamps, four PIR
// buttons that raise an input while held, and the fault modes.
class SimulatorPanel final : public QWidget {
    Q_OBJECT

public:
    SimulatorPanel(BoardModel& board, std::function<BoardModel::Instant()> now,
                   QWidget* parent = nullptr);

    QPushButton* pirButton(int input) const { return m_pir.at(input - 1); }
    QCheckBox* silentBox() const { return m_silent; }
    QCheckBox* shortRecordBox() const { return m_shortRecord; }
    QCheckBox* floodBox() const { return m_flood; }
    QSpinBox* slowBox() const { return m_slow; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BoardModel& m_board;
    std::function<BoardModel::Instant()> m_now;
    std::array<QPushButton*, BoardModel::kPirInputs> m_pir{};
    QCheckBox* m_silent;
    QCheckBox* m_shortRecord;
    QCheckBox* m_flood;
    QSpinBox* m_slow;
};
