/*
 * Composes RapidCheck generators in layers: small ones for pixels and fixed words feed make(),
 * which binds them to one kind of action, and action() picks among the results by weight. The text
 * of a settings file is drawn whole first and damaged afterwards, then travels inside an Open
 * action. No state is kept between draws, so an action can't rely on an earlier one having
 * happened. The upper bound of inRange is exclusive throughout.
 */
#include "ActionGenerators.h"

#include <QStringList>

namespace {

using Kind = OperatorAction::Kind;

// The map is 5610 twips square, 374 pixels at 15 twips a pixel.
constexpr int kLastPixel = 373;

// Arguments a kind doesn't use keep their defaults, 0 and an empty text. The kind is captured
// rather than drawn, so shrinking a failing case simplifies the arguments but never changes the
// kind.
rc::Gen<OperatorAction> make(Kind kind, rc::Gen<int> a = rc::gen::just(0),
                             rc::Gen<int> b = rc::gen::just(0), rc::Gen<int> c = rc::gen::just(0),
                             rc::Gen<QString> text = rc::gen::just(QString())) {
    return rc::gen::map(rc::gen::tuple(a, b, c, text), [kind](const auto& values) {
        OperatorAction action;
        action.kind = kind;
        // The tuple's order must match the order of the fields here; a, b and c are all numbers,
        // so a swap would still compile.
        std::tie(action.a, action.b, action.c, action.text) = values;
        return action;
    });
}

// The list must not be empty, as there would be nothing to pick. Repeating a word raises its
// share: "return" stands twice among the board's nine words and gets two draws in nine.
rc::Gen<QString> oneOf(std::initializer_list<const char*> texts) {
    std::vector<QString> choices;
    for (const char* text : texts)
        choices.push_back(QString::fromLatin1(text));
    return rc::gen::elementOf(choices);
}

rc::Gen<int> pixel() {
    // The ends are where conversions go wrong: give them their own share.
    return rc::gen::weightedOneOf<int>({{4, rc::gen::inRange(0, kLastPixel + 1)},
                                        {1, rc::gen::element(0, 1, kLastPixel - 1, kLastPixel)}});
}

} // namespace

namespace ActionGenerators {

rc::Gen<QString> settingsFileText() {
    const auto byte = rc::gen::inRange(0, 256);
    // The generators below are matched to the lambda's parameters by position. Six leading values,
    // 30 node values and four limits make the 40.
    const auto values = rc::gen::apply(
        [](int mode, int panSpeed, int dwell, int mask, int count, int tiltSpeed,
           std::vector<int> nodes, int panMin, int panSpan, int tiltMin, int tiltSpan) {
            std::vector<int> lines{mode, panSpeed, dwell, mask, count, tiltSpeed};
            lines.insert(lines.end(), nodes.begin(), nodes.end());
            // Each maximum is written before its minimum and is built as minimum plus span. A
            // minimum of at most 199 and a span of at least 1 keep it above the minimum even when
            // capped: 199 + 199 gives 255.
            lines.insert(lines.end(), {std::min(255, panMin + panSpan), panMin,
                                       std::min(255, tiltMin + tiltSpan), tiltMin});
            return lines;
        },
        rc::gen::inRange(-1, 3), byte, rc::gen::inRange(1, 256), byte, rc::gen::inRange(1, 9), byte,
        rc::gen::container<std::vector<int>>(30, byte), rc::gen::inRange(0, 200),
        rc::gen::inRange(1, 200), rc::gen::inRange(0, 200), rc::gen::inRange(1, 200));
    // A hand-edited or damaged file: one value out of its range, or lines missing.
    const auto damage = rc::gen::weightedOneOf<int>(
        {{6, rc::gen::just(0)}, {1, rc::gen::just(1)}, {1, rc::gen::just(2)}});
    // Six files in eight stay whole, one gets a wild value and one is cut short. The position runs
    // from 0 to 39, so it is a valid index into the 40 values and, as a new length, drops at least
    // one.
    return rc::gen::map(rc::gen::tuple(values, damage, rc::gen::inRange(0, 40),
                                       rc::gen::element(-1000, -1, 256, 300, 5000)),
                        [](const auto& drawn) {
                            // The tuple is copied because `drawn` is const and the lines are
                            // edited below.
                            auto [lines, kind, where, wild] = drawn;
                            if (kind == 1)
                                lines[where] = wild;
                            else if (kind == 2)
                                lines.resize(where);
                            QStringList text;
                            for (int value : lines)
                                text << QString::number(value);
                            // A cut to length 0 gives an empty text, so Open meets an empty file
                            // too.
                            return text.join(QLatin1Char(','));
                        });
}

rc::Gen<OperatorAction> action() {
    const auto ticks = rc::gen::inRange(0, 40);
    // Save and Reopen share these names, so a Reopen can hit a file saved earlier in the session
    // or one that was never written.
    const auto saveName = oneOf({"a.ovs", "b.ovs", "input.ovs", "no-folder/c.ovs"});
    // The weights are relative and add up to 92, so a drag comes up in 10 of 92 draws. Changing
    // one shifts the share of all the others.
    return rc::gen::weightedOneOf<OperatorAction>({
        {8, make(Kind::Pad, rc::gen::inRange(0, 5), ticks)},
        {6, make(Kind::Key, rc::gen::inRange(0, 5), ticks)},
        {2, make(Kind::Tab)},
        {10, make(Kind::Drag, rc::gen::inRange(0, 15), pixel(), pixel())},
        {3, make(Kind::HeldDrag, rc::gen::inRange(0, 15), pixel(), pixel())},
        {5, make(Kind::Limit, rc::gen::inRange(0, 4), pixel())},
        {6, make(Kind::Mode, rc::gen::inRange(0, 3))},
        {4, make(Kind::Relay, rc::gen::inRange(1, 3))},
        {3, make(Kind::Bell, rc::gen::inRange(1, 5))},
        {3, make(Kind::Nodes, rc::gen::just(0), rc::gen::just(0), rc::gen::just(0),
                 oneOf({"1", "4", "8", "0", "9", "2.5", "abc", "", " 3"}))},
        {3, make(Kind::Save, rc::gen::just(0), rc::gen::just(0), rc::gen::just(0), saveName)},
        {2, make(Kind::Open, rc::gen::just(0), rc::gen::just(0), rc::gen::just(0),
                 settingsFileText())},
        {1, make(Kind::Reopen, rc::gen::just(0), rc::gen::just(0), rc::gen::just(0), saveName)},
        {3, make(Kind::Setup)},
        {4, make(Kind::Done, rc::gen::inRange(1, 5))},
        {8, make(Kind::Poll)},
        {2, make(Kind::TestAlarmEnds)},
        {3, make(Kind::Pir, rc::gen::inRange(1, 5), rc::gen::inRange(0, 2))},
        {4, make(Kind::Board, rc::gen::element(50, 400, 3500), rc::gen::just(0), rc::gen::just(0),
                 oneOf({"silent", "slow", "echo", "whole", "crlf", "flood", "hangup", "return",
                        "return"}))},
        // The device goes after a few more lines: in the middle of an Open, a drag or a pad hold.
        {2, make(Kind::Board, rc::gen::inRange(1, 40), rc::gen::just(0), rc::gen::just(0),
                 rc::gen::just(QStringLiteral("unplug")))},
        {3, make(Kind::Finder, rc::gen::inRange(0, 2))},
        {4, make(Kind::Probe)},
        {3, make(Kind::Response, rc::gen::inRange(0, 8))},
    });
}

} // namespace ActionGenerators
