/*
 * Keeps one settings key per port number, so port 2 is stored under ports/com2; numbers out of
 * range never reach the store.
 */
#include "ComPortChoices.h"

#include "SerialDeviceMap.h"

#include <QSettings>

namespace {

QString keyOf(int number) {
    return QStringLiteral("ports/com%1").arg(number);
}

bool isPortNumber(int number) {
    return number >= kFirstPortNumber && number <= kLastPortNumber;
}

} // namespace

ComPortChoices::ComPortChoices(QSettings& settings)
    : m_settings(settings) {}

QString ComPortChoices::chosenDevice(int number) const {
    if (!isPortNumber(number))
        return {};
    // A missing key reads as an empty string, which means no choice.
    return m_settings.value(keyOf(number)).toString();
}

void ComPortChoices::choose(int number, const QString& device) {
    if (!isPortNumber(number))
        return;
    if (device.isEmpty())
        m_settings.remove(keyOf(number));
    else
        m_settings.setValue(keyOf(number), device);
}

// An out-of-range number is still passed on, with an empty choice.
QString ComPortChoices::deviceFor(int number) const {
    return serialDeviceForPort(number, chosenDevice(number));
}
