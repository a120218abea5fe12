#pragma once

#include <QGroupBox>
#include <array>

class DeviceLink;
class QCheckBox;

// fmePIRs: which relays each PIR alarm input switches. Box k = 2*(p-1)+(r-1) checked means an
// alarm on input p switches relay r on. Every change sends the whole mask ("R"), followed by
// the command pause, except while the state download fills the boxes (Updating).
class PirGrid final : public QGroupBox {
    Q_OBJECT

public:
    static constexpr int kBoxes = 8;

    PirGrid(DeviceLink& link, QWidget* parent = nullptr);

    QCheckBox* chkPIRResponse(int index) const { return m_boxes.at(index); }
    bool isChecked(int index) const;
    int responseMask() const { return m_responseMask; } // ResponseMask
    void setResponseMask(int mask) { m_responseMask = mask; }
    // The state download: shows `mask` in the boxes without sending anything, and takes it as
    // the mask.
    void showDownloadedMask(int mask);
    // File > Open: every box cleared and the mask's boxes checked one by one, each change
    // sending the mask as it then stands; then `mask` is taken as the mask. Returns whether
    // any box was or became checked.
    bool showLoadedMask(int mask);

signals:
    // A box changed; `checked` has bit k set for every box k checked now. Also while the
    // download fills the boxes.
    void boxesChanged(int checked);

private:
    void onBoxChanged();

    DeviceLink& m_link;
    std::array<QCheckBox*, kBoxes> m_boxes{};
    int m_responseMask = 0;
    bool m_updating = false; // Updating
};
