#pragma once

#include "BoardState.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <bitset>
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <random>

// The controller board's protocol, driven by time given from outside: the simulator executable
// feeds it wall-clock time, the tests' fake port virtual time. It reads command lines (a
// letter, a decimal argument, a carriage return), stores what they set, and schedules what it
// sends back:
// - a short reply without the letter "A" to every command but "Q"; for "A" and "B" the reply
//   comes in two parts kReplyPartGap apart, as a real board's reply trickles in;
// - the 46-byte state record to "Q" (followed by a trailer of its own when one is set);
// - "A" and the input's digit every kPirReportInterval while a PIR input is raised.
// Fault modes make it silent, slow, short of one record byte, or flood the line; a line that
// echoes (as many RS-485 adapters do) sends every received byte straight back, and a USB
// adapter that packs a reply into one packet delivers the "A"/"B" reply in one piece.
class BoardModel {
public:
    using Instant = std::chrono::nanoseconds;

    static constexpr int kRecordBytes = 46;
    static constexpr int kPirInputs = 4;
    static constexpr std::chrono::milliseconds kReplyLatency{1};
    static constexpr std::chrono::milliseconds kReplyPartGap{1};
    static constexpr std::chrono::milliseconds kPirReportInterval{200};
    // One byte of 10 bits at 9600 baud, the pace of a flood.
    static constexpr std::chrono::nanoseconds kByteTime{1'041'667};

    explicit BoardModel(BoardState initial = BoardState::factoryDefaults());

    // Bytes the board received at `at`.
    void receive(QByteArrayView bytes, Instant at);
    // Everything the board has sent up to and including `upTo`, oldest first, removed from
    // what it still has to send.
    QByteArray takeOutput(Instant upTo);
    // When the board sends its next byte, if it will send anything without being asked.
    std::optional<Instant> nextOutputAt() const;

    // The state record as the board would send it now, laid out byte by byte.
    QByteArray stateRecord() const;
    const BoardState& state() const { return m_state; }
    // The last kKeptLines command lines the board has executed, oldest first, without their
    // carriage returns.
    QList<QByteArray> receivedLines() const;
    void clearReceivedLines() { m_receivedLines.clear(); }

    // Fault modes and inputs, from the simulator's control channel or a test.
    void setPirInput(int input, bool active, Instant now); // input 1..4
    void setSilent(bool silent) { m_silent = silent; }
    void setReplyDelay(std::chrono::milliseconds delay) { m_replyDelay = delay; }
    void setShortRecord(bool shortRecord) { m_shortRecord = shortRecord; }
    // Bytes sent right after the state record, in the same reply (a board that ends its record
    // with CR LF); empty for none.
    void setRecordTrailer(QByteArray trailer) { m_recordTrailer = std::move(trailer); }
    void setFlood(bool flood, Instant now);
    // Every received byte comes straight back at once, ahead of the board's own reply.
    void setEcho(bool echo) { m_echo = echo; }
    // The "A"/"B" reply arrives in one piece instead of two parts.
    void setWholeReplies(bool whole) { m_wholeReplies = whole; }
    // Sends `value` in record field `field` (1..46) whatever the board stores, as a board with
    // a corrupt memory would; an empty value unpins it.
    void pinRecordField(int field, std::optional<int> value);
    // Stores operating mode `mode` (0..2) as a board left running by an earlier session, without
    // a command on the line.
    void setMode(int mode);

    bool isSilent() const { return m_silent; }
    std::chrono::milliseconds replyDelay() const { return m_replyDelay; }
    bool isShortRecord() const { return m_shortRecord; }
    const QByteArray& recordTrailer() const { return m_recordTrailer; }
    bool isFlooding() const { return m_floodedUntil.has_value(); }
    bool isEchoing() const { return m_echo; }
    bool hasWholeReplies() const { return m_wholeReplies; }
    bool isPirActive(int input) const;

private:
    // Longest command line kept; a longer one is discarded up to its carriage return.
    static constexpr qsizetype kMaxLineBytes = 32;
    static constexpr std::size_t kKeptLines = 4096;

    void execute(const QByteArray& line, Instant at);
    void apply(char letter, std::optional<int> argument);
    void send(Instant at, QByteArray bytes);
    void generatePirReports(Instant upTo);
    void generateFlood(Instant upTo);

    BoardState m_state;
    QByteArray m_line;
    bool m_lineOverflowed = false;
    std::deque<QByteArray> m_receivedLines;
    std::multimap<Instant, QByteArray> m_outbox;

    bool m_silent = false;
    bool m_shortRecord = false;
    QByteArray m_recordTrailer;
    bool m_echo = false;
    bool m_wholeReplies = false;
    std::chrono::milliseconds m_replyDelay{0};
    std::bitset<kPirInputs> m_pirActive;
    Instant m_nextPirReportAt{0};
    std::optional<Instant> m_floodedUntil;
    std::map<int, int> m_pinnedFields;
    std::minstd_rand m_floodBytes{20261216};
};
