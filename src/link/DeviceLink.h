#pragma once

#include "AlarmReportListener.h"
#include "ReceivedAhead.h"
#include "TrafficTap.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"

#include <QByteArray>
#include <QObject>
#include <chrono>

// The one road to the board: every command line goes out through SendCommand, which blocks
// the calling (window) thread until the board's first reply byte is there or the reply wait
// has passed. No window event is handled during a wait, so no handler ever runs in the middle
// of an exchange. A silent board costs the waits, and loss of contact is shown by the
// disconnected state; callers that must know (teaching, an upload) ask whether an exchange was
// answered.
//
// Every reader of the port (SendCommand, the download, the teach, the alarm poll) shares the
// port's one receive buffer: what one of them reads, the others never see. The alarm reports in
// it are heard all the same, by whichever reader takes them (reports()); so whatever handles a
// report may run in the middle of an exchange, and must never use the link itself.
class DeviceLink final : public QObject {
    Q_OBJECT

public:
    // Longest wait for the first byte of a reply.
    static constexpr std::chrono::seconds kReplyWait{5};
    // The pause some senders make after a command.
    static constexpr std::chrono::milliseconds kCommandPause{250};
    // A real port delivers the rest of a reply a character time or two after its first bytes:
    // a byte arriving this soon after an exchange counts as already waiting.
    static constexpr std::chrono::milliseconds kLateByteGrace{2};
    // The drain before the state query: at least this long, and past it until the line is
    // quiet, but never longer than kDrainLimit, so that a flooding device cannot hang it.
    static constexpr std::chrono::seconds kDrainTime{1};
    static constexpr std::chrono::seconds kDrainLimit{3};
    // Longest wait for the state record after "Q".
    static constexpr std::chrono::seconds kRecordWait{3};

    enum class PauseRule {
        Always,                // made in every state
        SkipWhileDisconnected, // not made while the disconnected state is shown
    };
    Q_ENUM(PauseRule)

    DeviceLink(SerialPort& port, Clock& clock, QObject* parent = nullptr);

    // Writes text and a carriage return, in every state. Returns at once for a line that
    // starts with an upper-case "Q" (its caller reads the state record itself) and while the
    // disconnected state is shown. Otherwise waits up to kReplyWait for the first byte of the
    // reply, then reads and discards whatever has arrived by then; later bytes stay waiting
    // for the next reader.
    // Returns whether reply bytes arrived during this exchange's wait (false when it was not
    // waited for, and when it ended only on input that was already waiting before the write).
    bool SendCommand(QByteArrayView text);

    // SendCommand for a caller that must know whether the board took the command: false while
    // the disconnected state is shown (the line is written but nothing is waited for) and when
    // the reply wait ran out.
    bool sendAnswered(QByteArrayView text);

    // How many exchanges so far ran out their whole reply wait without a byte arriving.
    quint64 unansweredExchanges() const { return m_unansweredExchanges; }

    // While set, an exchange that runs out its reply wait shows the disconnected state at once,
    // so that a run of commands (an upload) waits for a lost board only once.
    void setSilenceDisconnects(bool disconnects) { m_silenceDisconnects = disconnects; }

    // The command pause, made right after SendCommand returns: kCommandPause of doing
    // nothing, unless the rule skips it in the disconnected state.
    void commandPause(PauseRule rule);

    // The disconnected state: shown when the board stopped answering; while it is shown,
    // commands are still written but never waited for.
    bool isDisconnected() const { return m_disconnected; }
    void setDisconnected(bool disconnected);

    // Whether a received byte is waiting now or arrives within kLateByteGrace: the test
    // "is a byte left waiting right after the exchange".
    bool byteWaitingAfterExchange();

    // Throws away everything received until a read finds nothing (at most kDrainLimit, so a
    // flooding device cannot hang it).
    void drainUntilQuiet();
    // Throws away everything received until more than kDrainTime has passed and a read finds
    // nothing (at most kDrainLimit).
    void drainBeforeQuery();
    // Waits up to kRecordWait until at least `recordBytes` are waiting; returns whether they
    // came. What arrived (also any bytes beyond the record) stays waiting either way.
    bool waitForStateRecord(qint64 recordBytes);

    // The port as every reader of the link sees it: through the traffic tap.
    SerialPort& port() { return m_tap; }
    TrafficTap& traffic() { return m_tap; }
    // Bytes read before their reader asks stay waiting for it here (an alarm heard at once).
    ReceivedAhead& receivedAhead() { return m_ahead; }
    // Every alarm report received, whoever read it.
    AlarmReportListener& reports() { return m_reports; }
    Clock& clock() { return m_clock; }

signals:
    void disconnectedChanged(bool disconnected);

private:
    bool waitForReply();

    AlarmReportListener m_reports;
    ReceivedAhead m_ahead;
    TrafficTap m_tap;
    Clock& m_clock;
    bool m_disconnected = false;
    quint64 m_unansweredExchanges = 0;
    bool m_silenceDisconnects = false;
};
