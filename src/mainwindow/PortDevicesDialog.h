#pragma once

#include "platform/SerialAdapters.h"

#include <QDialog>
#include <array>

class ComPortChoices;
class QComboBox;
class QLabel;

// Setup's "Devices…": the device behind each COM port and, for each, the choice of a serial
// device found by name (USB adapters by their /dev/serial/by-id links) or the port's default
// device. OK keeps the choices (ComPortChoices); a port set by the environment shows its
// device and cannot be changed here.
class PortDevicesDialog final : public QDialog {
    Q_OBJECT

public:
    static constexpr int kPorts = 4;

    PortDevicesDialog(ComPortChoices& choices, const QList<SerialAdapter>& adapters,
                      QWidget* parent = nullptr);

    // The device list of COM port index + 1.
    QComboBox* deviceList(int index) const { return m_lists.at(index); }

    // What the setup dialog says of port `number`'s device (e.g. "/dev/ttyS0", or an adapter's
    // name and where it leads now).
    static QString describe(const ComPortChoices& choices, int number,
                            const QList<SerialAdapter>& adapters);

public slots:
    void accept() override;

private:
    void fill(int index, const QList<SerialAdapter>& adapters);

    ComPortChoices& m_choices;
    std::array<QComboBox*, kPorts> m_lists{};
};
