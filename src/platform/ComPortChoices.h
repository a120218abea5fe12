#pragma once

#include <QString>

class QSettings;

// The device the operator chose for each COM port number (1..4), kept per user in the settings
// store beside setup.res, whose format has room only for the port number. A choice is a
// device name (e.g. a /dev/serial/by-id/… link); empty means the port's default device.
class ComPortChoices {
public:
    explicit ComPortChoices(QSettings& settings);

    QString chosenDevice(int number) const;
    // Empty `device` forgets the choice. Numbers outside 1..4 are ignored.
    void choose(int number, const QString& device);
    // The device that port `number` opens now (serialDeviceForPort with this choice).
    QString deviceFor(int number) const;

private:
    QSettings& m_settings;
};
