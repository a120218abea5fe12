#pragma once

#include <QByteArrayView>
#include <QList>

// The board reports a PIR alarm unasked as "A" followed by the input's digit "1".."4". Reports
// come between replies and noise, and a read of the port may end between an "A" and its digit.
namespace AlarmReport {

inline constexpr int kInputs = 4;
// The input of a report whose "A" is followed by anything but a digit 1..4: no lamp can be lit
// for it, but it is a report all the same.
inline constexpr int kUnusableInput = 0;

// Finds the reports in a stream of received bytes, however the stream is cut into reads: the
// same bytes give the same reports whether they come in one read or byte by byte.
class Scanner {
public:
    // The inputs (1..4, or kUnusableInput) of the reports that `bytes` complete, in order. An
    // "A" that is the last byte is held until the next byte names its input.
    QList<int> scan(QByteArrayView bytes);
    // Whether an "A" was the last byte scanned.
    bool isPending() const { return m_pending; }
    // The byte after a pending "A" will never come (the line changed hands): the "A" names no
    // usable input. Returns whether one was pending.
    bool endPending();
    // Forgets a pending "A", as of a port opened afresh.
    void reset() { m_pending = false; }

private:
    bool m_pending = false;
};

} // namespace AlarmReport
