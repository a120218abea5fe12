#pragma once

#include <QGroupBox>
#include <array>

class HeadCommands;
class QCheckBox;

// fmePIRs: which relays each PIR alarm input switches. Box k = 2*(p-1)+(r-1) checked means an
// alarm on input p switches relay r on. Every change sends the whole mask ("R"), followed by
// the command pause. The mask itself is the session's configuration's; the boxes show it, and a
// mask it takes from elsewhere (the state download, a board found again) is shown without
// sending anything.
class PirGrid final : public QGroupBox {
    Q_OBJECT

public:
    static constexpr int kBoxes = 8;

    explicit PirGrid(HeadCommands& commands, QWidget* parent = nullptr);

    QCheckBox* responseBox(int index) const { return m_boxes.at(index); }
    bool isChecked(int index) const;
    // File > Open: every box cleared and the mask's boxes checked one by one, each change
    // sending the mask as it then stands; then `mask` is taken as the mask. Returns whether
    // any box was or became checked.
    bool showLoadedMask(int mask);

private:
    void onBoxChanged();
    void showUnsent(int mask);

    HeadCommands& m_commands;
    std::array<QCheckBox*, kBoxes> m_boxes{};
};
