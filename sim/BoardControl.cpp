/*
 * Turns one line of text into calls on the board model and a text reply. Verbs are tried in turn,
 * and a line whose word count or values fit none of them gets the error reply. The settings live
 * in the model, so a command lasts until another changes it. Hanging up and quitting are not done
 * here: the outcome carries an action, and a delay where one applies, for the caller to carry out.
 */
#include "BoardControl.h"

#include <QStringList>

namespace {

constexpr int kHighestMode = 2;

// Reads "on" or "off" into `on`; false for any other word.
bool readOnOff(const QString& word, bool& on) {
    // `on` is written even for a refused word ("ON" leaves it false), so callers must test the
    // result before using it.
    on = word == u"on";
    return on || word == u"off";
}

QString onOffText(bool on) {
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

QString position(const BoardPosition& p) {
    return QStringLiteral("%1,%2").arg(p.pan).arg(p.tilt);
}

} // namespace

BoardControl::Outcome BoardControl::execute(QStringView line, BoardModel::Instant now) {
    // simplified() also folds tabs and inner runs of spaces, so "  pir   3  on " gives three
    // words. Case is kept: "PIR" is no verb.
    const QStringList words = line.toString().simplified().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    const QString& verb = words.front();
    bool on = false;
    // Worked out once for the two-word switches. "silent" or "silent maybe" leaves it false, so
    // the line passes every branch and ends at the error.
    const bool switched = words.size() == 2 && readOnOff(words[1], on);
    const QString bad = QStringLiteral("error: %1 (try \"help\")").arg(line.toString().trimmed());

    if (verb == u"pir") {
        bool numeric = false;
        // With a wrong word count `numeric` stays false, so the line is refused without reading a
        // word that is not there.
        const int input = words.size() == 3 ? words[1].toInt(&numeric) : 0;
        const bool stated = words.size() == 3 && readOnOff(words[2], on);
        if (!numeric || input < 1 || input > BoardModel::kPirInputs || !stated)
            return {bad};
        m_board.setPirInput(input, on, now);
        return {QStringLiteral("ok")};
    }
    if (verb == u"silent" && switched) {
        m_board.setSilent(on);
        return {QStringLiteral("ok")};
    }
    if (verb == u"short-record" && switched) {
        m_board.setShortRecord(on);
        return {QStringLiteral("ok")};
    }
    if (verb == u"record-crlf" && switched) {
        // "off" sets an empty trailer, so nothing follows the record.
        m_board.setRecordTrailer(on ? QByteArrayLiteral("\r\n") : QByteArray());
        return {QStringLiteral("ok")};
    }
    if (verb == u"echo" && switched) {
        m_board.setEcho(on);
        return {QStringLiteral("ok")};
    }
    if (verb == u"whole-replies" && switched) {
        m_board.setWholeReplies(on);
        return {QStringLiteral("ok")};
    }
    if (verb == u"flood" && switched) {
        m_board.setFlood(on, now);
        return {QStringLiteral("ok")};
    }
    if (verb == u"slow" && words.size() == 2) {
        bool numeric = false;
        const int ms = words[1].toInt(&numeric);
        // Zero is accepted. Text that is no number, or too large for an int, leaves `numeric`
        // false.
        if (!numeric || ms < 0)
            return {bad};
        m_board.setReplyDelay(std::chrono::milliseconds(ms));
        return {QStringLiteral("ok")};
    }
    if (verb == u"record-field" && words.size() == 3) {
        bool numeric = false;
        const int field = words[1].toInt(&numeric);
        bool isValue = false;
        const int value = words[2].toInt(&isValue);
        // Fields count from 1. `isValue`, not the value, tells a number from "off": "record-field
        // 3 0" pins field 3 to 0, while "record-field 3 off" passes nullopt.
        if (!numeric || field < 1 || field > BoardModel::kRecordBytes ||
            (!isValue && words[2] != u"off"))
            return {bad};
        m_board.pinRecordField(field, isValue ? std::optional<int>(value) : std::nullopt);
        return {QStringLiteral("ok")};
    }
    if (verb == u"mode" && words.size() == 2) {
        bool numeric = false;
        const int mode = words[1].toInt(&numeric);
        if (!numeric || mode < 0 || mode > kHighestMode)
            return {bad};
        m_board.setMode(mode);
        return {QStringLiteral("ok")};
    }
    if (verb == u"received" && words.size() == 1) {
        QStringList lines;
        for (const QByteArray& received : m_board.receivedLines())
            lines << QString::fromLatin1(received);
        // Cleared once listed, so the next "received" shows only what came in since.
        m_board.clearReceivedLines();
        return {QStringLiteral("received: ") + lines.join(u' ')};
    }
    if (verb == u"state" && words.size() == 1)
        return {describe(m_board)};
    if (verb == u"hangup-after" && words.size() == 2) {
        bool numeric = false;
        const int ms = words[1].toInt(&numeric);
        if (!numeric || ms < 0)
            return {bad};
        // No timer starts here; the delay goes back with the action.
        return {QStringLiteral("ok"), Action::HangUpLater, std::chrono::milliseconds(ms)};
    }
    if (verb == u"hangup" && words.size() == 1)
        return {QStringLiteral("hanging up"), Action::HangUp};
    if (verb == u"quit" && words.size() == 1)
        return {QStringLiteral("bye"), Action::Quit};
    if (verb == u"help" && words.size() == 1)
        return {usage()};
    // Known verbs with the wrong words end here too, such as "hangup now" or a bare "mode".
    return {bad};
}

QString BoardControl::usage() {
    return QStringLiteral("commands: pir N on|off, silent on|off, slow MS, short-record on|off, "
                          "record-crlf on|off, flood on|off, echo on|off, whole-replies on|off, "
                          "record-field N V|off, "
                          "mode N, received, hangup, hangup-after MS, state, quit");
}

QString BoardControl::describe(const BoardModel& board) {
    const BoardState& s = board.state();
    QStringList nodes;
    for (const BoardPosition& node : s.nodes)
        nodes << position(node);
    QStringList pirs;
    // Numbered from 1, as the "pir" command takes them; with none raised the brackets stay empty.
    for (int input = 1; input <= BoardModel::kPirInputs; ++input) {
        if (board.isPirActive(input))
            pirs << QString::number(input);
    }
    // Each arg() fills the lowest-numbered marker left, so the calls below must keep the order of
    // the numbers. A field added in the middle means renumbering the markers after it.
    return QStringLiteral("mode %1, pan speed %2, tilt speed %3, dwell %4, mask %5, node count %6\n"
                          "relays %7 %8, head %9\n"
                          "nodes %10\n"
                          "sweep %11 %12\n"
                          "pir raised [%13], silent %14, slow %15 ms, short-record %16, flood %17")
        .arg(s.mode)
        .arg(s.panSpeed)
        .arg(s.tiltSpeed)
        .arg(s.dwell)
        .arg(s.responseMask)
        .arg(s.nodeCount)
        .arg(onOffText(s.relay1))
        .arg(onOffText(s.relay2))
        .arg(position(s.head))
        .arg(nodes.join(u' '))
        .arg(position(s.sweepEnds[0]))
        .arg(position(s.sweepEnds[1]))
        .arg(pirs.join(u' '))
        .arg(onOffText(board.isSilent()))
        .arg(board.replyDelay().count())
        .arg(onOffText(board.isShortRecord()))
        .arg(onOffText(board.isFlooding()));
}
