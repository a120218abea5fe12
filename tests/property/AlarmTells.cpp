/*
 * Keeps two counts for each input, rises seen on the simulated board and tells received from the
 * poll's signals, and compares them after each step. before() has to run ahead of the step: its
 * first call connects the signals, and each call samples the board. after() samples again and then
 * judges. The connections stay with the first session's poll, so an object serves one session.
 */
#include "AlarmTells.h"

#include "OperatorSession.h"
#include "sim/BoardModel.h"

using namespace std::chrono_literals;

namespace {

// The board repeats a raised input's report this often; a poll after two periods has one to read.
constexpr auto kTwoReports = 2 * BoardModel::kPirReportInterval;

} // namespace

// The lambdas capture `this` and have no context object, so Qt would go on calling them after this
// object is gone.
AlarmTells::~AlarmTells() {
    for (const QMetaObject::Connection& connection : m_connections)
        QObject::disconnect(connection);
}

void AlarmTells::before(OperatorSession& session) {
    if (m_connections.isEmpty()) {
        AlarmPoll& poll = session.bench().session.board().alarmPoll();
        m_connections << QObject::connect(&poll, &AlarmPoll::alarmArrived, [this](int input) {
            if (input < 1 || input > kInputs)
                return;
            ++m_tells[input - 1];
            m_told[input - 1] = true;
        });
        m_connections << QObject::connect(&poll, &AlarmPoll::inputEnded, [this](int input) {
            if (input >= 1 && input <= kInputs)
                m_told[input - 1] = false;
        });
    }
    AlarmPoll& poll = session.bench().session.board().alarmPoll();
    // Read ahead of the step, since the step itself may change whether the poll runs.
    m_pollMayRead = poll.isPolling() && !poll.isPortHeld();
    noteBoard(session);
}

void AlarmTells::noteBoard(OperatorSession& session) {
    const BoardModel& board = session.bench().board;
    const FakeSerialPort& port = session.bench().port;
    if (!port.isOpen() || board.isSilent() || board.isFlooding() || board.isEchoing())
        m_judged = false;
    for (int input = 1; input <= kInputs; ++input) {
        const bool raised = board.isPirActive(input);
        // Only the change from low to high counts, so an input that stays raised over many steps
        // is one activation.
        if (raised && !m_raised[input - 1]) {
            ++m_activations[input - 1];
            m_raisedAt[input - 1] = session.bench().clock.now();
        }
        m_raised[input - 1] = raised;
    }
}

std::optional<QString> AlarmTells::after(OperatorSession& session, bool pollStep) {
    noteBoard(session);
    if (!m_judged)
        return std::nullopt;
    const auto now = session.bench().clock.now();
    for (int input = 1; input <= kInputs; ++input) {
        const int index = input - 1;
        if (m_tells[index] > m_activations[index])
            return QStringLiteral("input %1 told %2 times for %3 activations")
                .arg(input)
                .arg(m_tells[index])
                .arg(m_activations[index]);
        // An input told earlier keeps its m_told until inputEnded, so it isn't reported again at
        // later polls.
        if (pollStep && m_pollMayRead && m_raised[index] && now - m_raisedAt[index] > kTwoReports &&
            !m_told[index])
            return QStringLiteral("input %1 raised for %2 ms and not told at the poll")
                .arg(input)
                .arg(std::chrono::duration_cast<std::chrono::milliseconds>(now - m_raisedAt[index])
                         .count());
    }
    return std::nullopt;
}
