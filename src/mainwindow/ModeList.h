#pragma once

#include <QComboBox>

// cmbModes: the drop-down list of operating modes. Telling the board a mode makes the head start
// stepping or sweeping, so the list tells it only the mode the operator chooses, never one passed
// on the way:
// - chosen: a click on an item of the open list, Enter (or Return) in the open list, and Enter
//   in the closed list on the item its keys brought up;
// - only brought up, not told: arrow, Page and Home/End keys, letters and the wheel in the closed
//   list. Escape, or the focus leaving the list, puts back the mode in force.
// The wheel acts only while the list already has the focus, and the wheel does not give it the
// focus (a click or Tab does), so a notch over the list on the way elsewhere changes nothing.
// A selection the program sets (a download, a settings file) is told as a choice.
class ModeList final : public QComboBox {
    Q_OBJECT

public:
    explicit ModeList(QWidget* parent = nullptr);

    // The mode in force: the last one chosen or shown, -1 before any. currentIndex() differs from
    // it while the operator has brought up another item without choosing it.
    int chosenMode() const { return m_chosen; }

    // Selects `mode` as the program's choice: told (modeChosen) when it differs from the mode in
    // force, whatever item the operator had brought up meanwhile.
    void choose(int mode);
    // Selects `mode` as the mode in force without telling anyone: the board already has it.
    void showUnsent(int mode);

signals:
    // A mode (0..2) was chosen and is to be sent to the board.
    void modeChosen(int mode);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void onCurrentIndexChanged(int index);
    void onActivated(int index);
    void tell(int mode);
    void putBackModeInForce();

    int m_chosen = -1;
    // Set while the closed list's own keys, letters or wheel move its selection: that only
    // brings an item up.
    bool m_browsing = false;
};
