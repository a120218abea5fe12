#include "AlarmReport.h"

namespace AlarmReport {

Reading read(QByteArrayView received) {
    const qsizetype first = received.indexOf('A');
    if (first < 0)
        return {};
    Reading reading{true, std::nullopt};
    if (first + 1 < received.size()) {
        const char next = received[first + 1];
        if (next >= '1' && next < '1' + kInputs)
            reading.alarm = next - '0';
    }
    return reading;
}

} // namespace AlarmReport
