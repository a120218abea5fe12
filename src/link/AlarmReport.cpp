#include "AlarmReport.h"

namespace AlarmReport {

std::optional<int> firstAlarmIn(QByteArrayView received) {
    for (qsizetype i = 0; i + 1 < received.size(); ++i) {
        const char next = received[i + 1];
        if (received[i] == 'A' && next >= '1' && next < '1' + kInputs)
            return next - '0';
    }
    return std::nullopt;
}

} // namespace AlarmReport
