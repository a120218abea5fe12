/*
 * Turns received bytes into command lines, and each line into a state change and a reply stamped
 * with the time it is due. Replies, echoes, PIR reports and flood noise all meet in m_outbox,
 * which is ordered by time and emptied by takeOutput(). PIR reports and noise are produced only
 * when takeOutput() is called, which catches up on the time since the last call. No clock is read
 * here: the caller supplies every instant.
 */
#include "BoardModel.h"

#include <algorithm>

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr int kMaxByteValue = 255;

// The argument of a command line: its leading decimal digits, as a small board's parser
// reads them; none when the line has no digit after its letter.
std::optional<int> leadingNumber(QByteArrayView digits) {
    // Digits are read up to the first other character, so "12x" gives 12 and "-5" gives none.
    int value = 0;
    qsizetype count = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            break;
        // The cap stops a long run of digits from overflowing int: at most 100000 * 10 + 9 is
        // computed before it is cut back.
        value = std::min(value * 10 + (c - '0'), 100000);
        ++count;
    }
    if (count == 0)
        return std::nullopt;
    return value;
}

int toByte(int value) {
    return std::clamp(value, 0, kMaxByteValue);
}

} // namespace

BoardModel::BoardModel(BoardState initial)
    : m_state(initial) {}

void BoardModel::receive(QByteArrayView bytes, Instant at) {
    // Queued before parsing: a multimap keeps insertion order for equal times, and replies are
    // stamped later still, so the echo goes out first.
    if (m_echo && !m_silent)
        m_outbox.emplace(at, QByteArray(bytes.data(), bytes.size()));
    for (char c : bytes) {
        if (c == kCarriageReturn) {
            // A 33rd byte marks the line as overflowed, and its carriage return then discards it
            // whole, with no reply. Running the first 32 bytes instead could act on a truncated
            // argument.
            if (!m_lineOverflowed)
                execute(m_line, at);
            m_line.clear();
            m_lineOverflowed = false;
        } else if (c == kLineFeed) {
            continue;
        } else if (m_line.size() < kMaxLineBytes) {
            m_line.append(c);
        } else {
            m_lineOverflowed = true;
        }
    }
}

void BoardModel::execute(const QByteArray& line, Instant at) {
    // A bare carriage return gets no reply and is not recorded. The check also guards front() and
    // sliced(1) below.
    if (line.isEmpty())
        return;
    m_receivedLines.push_back(line);
    if (m_receivedLines.size() > kKeptLines)
        m_receivedLines.pop_front();

    const char letter = line.front();
    apply(letter, leadingNumber(QByteArrayView(line).sliced(1)));

    const Instant replyAt = at + kReplyLatency + m_replyDelay;
    if (letter == 'Q') {
        QByteArray record = stateRecord();
        // Cut before the trailer is added, so the byte lost is record field 46, not the end of the
        // trailer.
        if (m_shortRecord)
            record.chop(1);
        send(replyAt, record + m_recordTrailer);
    } else if ((letter == 'A' || letter == 'B') && !m_wholeReplies) {
        send(replyAt, QByteArrayLiteral("O"));
        send(replyAt + kReplyPartGap, QByteArrayLiteral("K\r\n"));
    } else {
        // Letters that apply() does not know, and arguments it ignores, are answered with the same
        // OK.
        send(replyAt, QByteArrayLiteral("OK\r\n"));
    }
}

// A missing or out-of-range argument leaves the state as it was. leadingNumber() never yields a
// negative number, so "G" and "L" need only an upper bound before indexing.
void BoardModel::apply(char letter, std::optional<int> argument) {
    BoardState& s = m_state;
    const bool has = argument.has_value();
    const int n = argument.value_or(0);
    switch (letter) {
    case 'A':
        // Values beyond a byte are clamped, not wrapped: "A300" stores 255.
        if (has)
            s.head.pan = toByte(n);
        break;
    case 'B':
        if (has)
            s.head.tilt = toByte(n);
        break;
    case 'C':
        if (has)
            s.relay1 = n != 0;
        break;
    case 'D':
        if (has)
            s.relay2 = n != 0;
        break;
    case 'E':
        s.nodes[0] = s.head;
        break;
    case 'G':
        if (has && n < BoardState::kStoredNodes)
            s.head = s.nodes[n];
        break;
    case 'L':
        if (has && n <= 1)
            s.sweepEnds[n] = s.head;
        break;
    case 'M':
        if (has && n <= 2)
            s.mode = n;
        break;
    case 'N':
        if (has)
            s.nodeCount = toByte(n);
        break;
    case 'P':
        if (has && n >= 1 && n <= 8)
            s.nodes[n] = s.head;
        break;
    case 'R':
        if (has)
            s.responseMask = toByte(n);
        break;
    case 'S':
        if (has)
            s.panSpeed = toByte(n);
        break;
    case 'T':
        // Alarm nodes follow the eight step nodes: "T1" stores the head in nodes[9], "T4" in
        // nodes[12].
        if (has && n >= 1 && n <= kPirInputs)
            s.nodes[8 + n] = s.head;
        break;
    case 'U':
        if (has)
            s.tiltSpeed = toByte(n);
        break;
    case 'W':
        if (has)
            s.dwell = toByte(n);
        break;
    default:
        break;
    }
}

QByteArray BoardModel::stateRecord() const {
    // Fields are numbered from 1, as the protocol's description counts them.
    QByteArray record(kRecordBytes, '\0');
    const auto put = [&record](int field, int value) {
        record[field - 1] = static_cast<char>(static_cast<unsigned char>(value));
    };
    put(2, m_state.mode);
    put(4, m_state.panSpeed);
    put(5, m_state.dwell);
    put(6, m_state.responseMask);
    put(7, m_state.nodeCount);
    put(10, m_state.tiltSpeed);
    for (int end = 0; end < 2; ++end) {
        put(11 + 2 * end, m_state.sweepEnds[end].pan);
        put(12 + 2 * end, m_state.sweepEnds[end].tilt);
    }
    // Each node takes a pan and a tilt field: k = 0 fills 21 and 22, k = 12 fills 45 and 46, the
    // end of the record. Fields not written here stay zero.
    for (int k = 0; k < BoardState::kStoredNodes; ++k) {
        put(21 + 2 * k, m_state.nodes[k].pan);
        put(22 + 2 * k, m_state.nodes[k].tilt);
    }
    // Applied last, so a pinned value replaces the stored one.
    for (const auto& [field, value] : m_pinnedFields)
        put(field, value);
    return record;
}

void BoardModel::send(Instant at, QByteArray bytes) {
    // Silence is checked when bytes are queued, so output already in m_outbox still goes out after
    // silence begins.
    if (!m_silent)
        m_outbox.emplace(at, std::move(bytes));
}

void BoardModel::setPirInput(int input, bool active, Instant now) {
    if (input < 1 || input > kPirInputs)
        return;
    // The first raised input reports at once; one raised while another is active joins the running
    // rhythm.
    if (active && m_pirActive.none())
        m_nextPirReportAt = now;
    m_pirActive.set(input - 1, active);
}

bool BoardModel::isPirActive(int input) const {
    return input >= 1 && input <= kPirInputs && m_pirActive.test(input - 1);
}

void BoardModel::pinRecordField(int field, std::optional<int> value) {
    // stateRecord() indexes by field without a check, so out-of-range fields must be refused here.
    if (field < 1 || field > kRecordBytes)
        return;
    if (value)
        m_pinnedFields[field] = toByte(*value);
    else
        m_pinnedFields.erase(field);
}

void BoardModel::setMode(int mode) {
    m_state.mode = mode;
}

void BoardModel::setFlood(bool flood, Instant now) {
    // m_floodedUntil is the time up to which noise has been produced. Turning on a running flood
    // leaves it alone, so no stretch is lost.
    if (flood && !m_floodedUntil)
        m_floodedUntil = now;
    else if (!flood)
        m_floodedUntil.reset();
}

void BoardModel::generatePirReports(Instant upTo) {
    // Makes up each interval missed since the last call: with a report due at 0 ms and upTo at 450
    // ms, reports are stamped 0, 200 and 400. The time advances under silence too, so no backlog
    // bursts out afterwards. Inputs 1 and 3 together give "A1A3".
    while (m_pirActive.any() && m_nextPirReportAt <= upTo) {
        QByteArray reports;
        for (int input = 1; input <= kPirInputs; ++input) {
            if (m_pirActive.test(input - 1))
                reports += 'A' + QByteArray::number(input);
        }
        send(m_nextPirReportAt, reports);
        m_nextPirReportAt += kPirReportInterval;
    }
}

void BoardModel::generateFlood(Instant upTo) {
    if (!m_floodedUntil || *m_floodedUntil + kByteTime > upTo)
        return;
    // Only whole byte times count: 3 ms yields 2 bytes, and the remainder carries over because
    // m_floodedUntil advances by exactly those 2.
    const auto count = (upTo - *m_floodedUntil) / kByteTime;
    QByteArray noise(static_cast<qsizetype>(count), '\0');
    for (char& byte : noise) {
        // A quarter of the noise is the letter "A", so the alarm poll's reading of stray
        // text is exercised as hard as its reading of bytes.
        const auto draw = m_floodBytes();
        byte = (draw % 4 == 0) ? 'A' : static_cast<char>(draw >> 8);
    }
    *m_floodedUntil += count * kByteTime;
    send(*m_floodedUntil, std::move(noise));
}

QByteArray BoardModel::takeOutput(Instant upTo) {
    // Both generators must run before the outbox is scanned, as they add entries that may be due
    // by upTo.
    generatePirReports(upTo);
    generateFlood(upTo);
    QByteArray out;
    auto due = m_outbox.begin();
    while (due != m_outbox.end() && due->first <= upTo) {
        out += due->second;
        due = m_outbox.erase(due);
    }
    return out;
}

std::optional<BoardModel::Instant> BoardModel::nextOutputAt() const {
    std::optional<Instant> next;
    const auto consider = [&next](Instant at) {
        if (!next || at < *next)
            next = at;
    };
    if (!m_outbox.empty())
        consider(m_outbox.begin()->first);
    // Under silence these sources send nothing, so they must not wake the caller; entries already
    // queued still count above.
    if (!m_silent && m_pirActive.any())
        consider(m_nextPirReportAt);
    if (!m_silent && m_floodedUntil)
        consider(*m_floodedUntil + kByteTime);
    return next;
}

QList<QByteArray> BoardModel::receivedLines() const {
    return QList<QByteArray>(m_receivedLines.begin(), m_receivedLines.end());
}
