#pragma once

#include <QFrame>
#include <array>

class DeviceLink;
class QPushButton;

// fmeArrows: the direction pad (cmdDirection 0 up, 1 right, 2 down, 3 left, 4 centre) and the
// two relay toggles. A toggle's change switches its relay ("C"/"D" with 1 or 0) and shows the
// state in colour, green on and red off, as long as no alarm display owns the toggles
// (AlarmClear).
class ArrowsPanel final : public QFrame {
    Q_OBJECT

public:
    static constexpr int kDirections = 5;

    ArrowsPanel(DeviceLink& link, QWidget* parent = nullptr);

    QPushButton* cmdDirection(int index) const { return m_directions.at(index); }
    // Relay toggle r = 1 or 2: a check box drawn as a toggle button, pressed while checked.
    QPushButton* chkRelayStatus(int relay) const { return m_relays.at(relay - 1); }
    static void colourToggle(QPushButton* toggle, bool on);

    bool alarmClear() const { return m_alarmClear; }
    void setAlarmClear(bool clear) { m_alarmClear = clear; }

private:
    void onRelayChanged(int relay);

    DeviceLink& m_link;
    std::array<QPushButton*, kDirections> m_directions{};
    std::array<QPushButton*, 2> m_relays{};
    bool m_alarmClear = true;
};
