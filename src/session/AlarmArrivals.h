#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

class AlarmPoll;
class ReceivedAhead;

// Hears an alarm report the moment its bytes arrive, between the alarm poll's ticks, for what
// must not wait for the next tick (the MQTT alarm message, the history's start). It only reads
// ahead: the link's report listener hears the report as the bytes come up, and the bytes stay
// waiting for the next reader (see ReceivedAhead), so the poll, the display it draws and every
// exchange go on exactly as without it.
//
// It reads only when no one else is reading: never inside a wait of the link (an exchange, a
// drain, a download, where the window's event pump may run this; the reader of that wait hears
// the report instead), and never while the board finder holds the port. A notice that comes at
// such a moment is taken up again once the moment is over.
class AlarmArrivals final : public QObject {
    Q_OBJECT

public:
    // How soon a notice that could not be taken up is tried again (timers never fire inside a
    // wait of the link, so this also means "right after the wait").
    static constexpr std::chrono::milliseconds kRetry{5};

    AlarmArrivals(ReceivedAhead& received, const AlarmPoll& poll, QObject* parent = nullptr);

    // Received bytes are waiting in the port (its ready-read notice).
    void bytesArrived();

private:
    bool mayReadNow() const;

    ReceivedAhead& m_received;
    const AlarmPoll& m_poll;
    QTimer m_retry;
};
