#pragma once

#include <QDateTime>
#include <QList>
#include <optional>

// One alarm display as the history keeps it: from the poll that first read a report (or the
// right-click of a test alarm) to the first quiet poll.
struct AlarmEvent {
    // A report whose "A" was followed by no usable digit: it still started a display.
    static constexpr int kUnusableInput = 0;

    qint64 id = 0;
    QDateTime started;              // UTC
    std::optional<QDateTime> ended; // none while in progress, or when the program died first
    QList<int> inputs;              // in the order first reported: 1..4, or kUnusableInput
    std::optional<int> node;        // the alarm node (9..12) of the first usable input
    std::optional<bool> relay1;     // the relay states the display applied last
    std::optional<bool> relay2;
    bool test = false;

    // Whole milliseconds from start to end, when the end was recorded.
    std::optional<qint64> durationMs() const {
        if (!ended)
            return std::nullopt;
        return started.msecsTo(*ended);
    }
};
