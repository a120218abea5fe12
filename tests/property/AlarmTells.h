#pragma once

#include <QList>
#include <QMetaObject>
#include <QString>
#include <array>
#include <chrono>
#include <optional>

class AlarmPoll;
class OperatorSession;

// The alarm as the board raised it beside the alarm as the program told it (the alarm poll's
// alarmArrived, which the history, the alerts and the MQTT bridge all take): each activation of
// a PIR input on the board is told once, never split into two and never lost, whichever reader
// took its reports (a poll, an Open, a download, a teach, a jog).
//
// Split: an input told more often than the board raised it. Lost: a poll that read the line
// while an input had been raised for longer than two of the board's report periods, and the
// input is not told. A session whose line broke (the port closed or hung up) or carried noise
// (a flood, an echo) or that went silent loses or invents reports by nature: from then on it is not
// judged.
class AlarmTells {
public:
    AlarmTells() = default;
    ~AlarmTells();
    AlarmTells(const AlarmTells&) = delete;
    AlarmTells& operator=(const AlarmTells&) = delete;

    // Before each step: follows the session's poll (once) and notes what the board has raised.
    void before(OperatorSession& session);
    // After each step: what is wrong now, if anything. `pollStep` says the step was a poll tick.
    std::optional<QString> after(OperatorSession& session, bool pollStep);

private:
    static constexpr int kInputs = 4;
    void noteBoard(OperatorSession& session);

    QList<QMetaObject::Connection> m_connections;
    bool m_judged = true;
    bool m_pollMayRead = false;
    std::array<bool, kInputs> m_raised{};
    std::array<std::chrono::nanoseconds, kInputs> m_raisedAt{};
    std::array<int, kInputs> m_activations{};
    std::array<int, kInputs> m_tells{};
    std::array<bool, kInputs> m_told{};
};
