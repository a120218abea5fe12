/*
 * Turns received bytes into input numbers, keeping one flag between calls so that a report may be
 * split across reads.
 */
#include "AlarmReport.h"

namespace AlarmReport {

QList<int> Scanner::scan(QByteArrayView bytes) {
    QList<int> inputs;
    for (const char byte : bytes) {
        if (m_pending) {
            m_pending = false;
            if (byte >= '1' && byte < '1' + kInputs) {
                inputs.append(byte - '0');
                continue;
            }
            inputs.append(kUnusableInput);
        }
        // The byte that spoils one report may begin the next: "AA2" gives 0, then 2.
        m_pending = byte == 'A';
    }
    return inputs;
}

bool Scanner::endPending() {
    return std::exchange(m_pending, false);
}

} // namespace AlarmReport
