#pragma once

#include <QFrame>
#include <array>

class QPushButton;

// fmeArrows: the direction pad (cmdDirection 0 up, 1 right, 2 down, 3 left, 4 centre) and the
// two relay toggles. A toggle's change is announced (relayToggled); whoever switches the relays
// colours the toggle, green on and red off.
class ArrowsPanel final : public QFrame {
    Q_OBJECT

public:
    static constexpr int kDirections = 5;

    explicit ArrowsPanel(QWidget* parent = nullptr);

    QPushButton* directionButton(int index) const { return m_directions.at(index); }
    // Relay toggle r = 1 or 2: a check box drawn as a toggle button, pressed while checked.
    QPushButton* relayToggle(int relay) const { return m_relays.at(relay - 1); }
    static void colourToggle(QPushButton* toggle, bool on);

signals:
    // Relay toggle `relay` (1, 2) changed to `on`.
    void relayToggled(int relay, bool on);

private:
    std::array<QPushButton*, kDirections> m_directions{};
    std::array<QPushButton*, 2> m_relays{};
};
