/*
 * Turns operator steps into replay script text and back, with one table, kKinds, giving both
 * directions the same words and argument counts. Writing finds the row by kind; reading finds it
 * by the first word and then demands exactly the shape that row describes. Each line stands by
 * itself, and a script is those lines joined by line feeds. Reading a script is all or nothing:
 * the first line that cannot be read discards the actions gathered before it.
 */
#include "OperatorAction.h"

#include <QStringList>
#include <array>

namespace {

using Kind = OperatorAction::Kind;

struct KindName {
    Kind kind;
    const char* word;
    int integers; // how many of a, b, c the line carries before an optional text
    bool hasText;
};

// A kind without a row here would be written under the first row's word, "pad", and could not be
// read back. `integers` may not exceed 3, the size of the arrays both directions index.
constexpr std::array kKinds{
    KindName{Kind::Pad, "pad", 2, false},
    KindName{Kind::Key, "key", 2, false},
    KindName{Kind::Tab, "tab", 0, false},
    KindName{Kind::Drag, "drag", 3, false},
    KindName{Kind::Limit, "limit", 2, false},
    KindName{Kind::Mode, "mode", 1, false},
    KindName{Kind::Relay, "relay", 1, false},
    KindName{Kind::Bell, "bell", 1, false},
    KindName{Kind::Nodes, "nodes", 0, true},
    KindName{Kind::Save, "save", 0, true},
    KindName{Kind::Open, "open", 0, true},
    KindName{Kind::Reopen, "reopen", 0, true},
    KindName{Kind::Setup, "setup", 0, false},
    KindName{Kind::Done, "done", 1, false},
    KindName{Kind::Poll, "poll", 0, false},
    KindName{Kind::TestAlarmEnds, "timer2", 0, false},
    KindName{Kind::Pir, "pir", 2, false},
    KindName{Kind::Board, "board", 1, true},
    KindName{Kind::Finder, "finder", 1, false},
    KindName{Kind::Probe, "probe", 0, false},
    KindName{Kind::Response, "response", 1, false},
    KindName{Kind::HeldDrag, "hold", 3, false},
};

const KindName& nameOf(Kind kind) {
    for (const KindName& name : kKinds) {
        if (name.kind == kind)
            return name;
    }
    return kKinds.front();
}

} // namespace

bool OperatorAction::isLockable() const {
    switch (kind) {
    case Kind::Pad:
    case Kind::Key:
    case Kind::Drag:
    case Kind::HeldDrag:
    case Kind::Limit:
    case Kind::Bell:
    case Kind::Nodes:
    case Kind::Response:
        return true;
    default:
        return false;
    }
}

// Drag with a = 3, b = 120, c = 40 gives: drag 3 120 40. Fields beyond the row's count are not
// written, so a value left in them is lost. The text is written unescaped and must hold no line
// feed.
QString OperatorAction::toScriptLine() const {
    const KindName& name = nameOf(kind);
    QStringList words{QString::fromLatin1(name.word)};
    const std::array<int, 3> integers{a, b, c};
    for (int i = 0; i < name.integers; ++i)
        words << QString::number(integers[i]);
    // The text goes last and in quotes, so that an empty answer or one with blanks survives.
    if (name.hasText)
        words << QLatin1Char('"') + text + QLatin1Char('"');
    return words.join(QLatin1Char(' '));
}

std::optional<OperatorAction> OperatorAction::fromScriptLine(const QString& line) {
    const QString trimmed = line.trimmed();
    const qsizetype quote = trimmed.indexOf(QLatin1Char('"'));
    const QString head = quote < 0 ? trimmed : trimmed.left(quote);
    const QStringList words = head.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return std::nullopt;
    for (const KindName& name : kKinds) {
        if (words.front() != QLatin1StringView(name.word))
            continue;
        if (words.size() != 1 + name.integers || name.hasText != (quote >= 0))
            return std::nullopt;
        OperatorAction action;
        action.kind = name.kind;
        std::array<int*, 3> integers{&action.a, &action.b, &action.c};
        for (int i = 0; i < name.integers; ++i) {
            bool ok = false;
            *integers[i] = words[1 + i].toInt(&ok);
            if (!ok)
                return std::nullopt;
        }
        if (name.hasText) {
            // A lone quote would pass as both opening and closing quote; the length test rejects
            // it.
            if (!trimmed.endsWith(QLatin1Char('"')) || trimmed.size() - quote < 2)
                return std::nullopt;
            // The text runs from the first quote to the last, so quotes inside it survive. In save
            // "a.ovs" the first quote is at 5 and the size is 12, so mid(6, 5) takes a.ovs.
            action.text = trimmed.mid(quote + 1, trimmed.size() - quote - 2);
        }
        return action;
    }
    return std::nullopt;
}

QString toScript(const QList<OperatorAction>& actions) {
    QStringList lines;
    for (const OperatorAction& action : actions)
        lines << action.toScriptLine();
    return lines.join(QLatin1Char('\n'));
}

// A script of nothing but blank and '#' lines gives an empty list, not nullopt. `badLine` may be
// null, gets the line untrimmed and is left alone on success.
std::optional<QList<OperatorAction>> fromScript(const QString& script, QString* badLine) {
    QList<OperatorAction> actions;
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        const std::optional<OperatorAction> action = OperatorAction::fromScriptLine(line);
        if (!action) {
            if (badLine)
                *badLine = line;
            return std::nullopt;
        }
        actions << *action;
    }
    return actions;
}
