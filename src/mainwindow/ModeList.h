#pragma once

#include <QComboBox>

// cmbModes: the drop-down list of operating modes. Every change of its selection tells the
// board, so a mouse wheel turned over it on the way to somewhere else must change nothing: the
// wheel changes the selection only while the list already has the focus, and the wheel does not
// give it the focus (a click or Tab does).
class ModeList final : public QComboBox {
    Q_OBJECT

public:
    explicit ModeList(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};
