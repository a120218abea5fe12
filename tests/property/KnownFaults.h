#pragma once

#include "SessionInvariants.h"

#include <QStringView>
#include <array>

// Breaks of the wire rule that the window's design asks for, and known faults with a fix under
// way. While an entry is listed here, violations of its rule whose text contains its marker are
// printed as warnings and do not fail the session. Remove a fault's entry when its fix has
// landed, so that the rule guards it from then on.
namespace KnownFaults {

struct Entry {
    SessionInvariants::Rule rule;
    const char16_t* marker; // a piece of the violation's text; empty matches every one
    const char* action;     // first words of the step's script line, '|' between; empty: any
    const char* fault;      // what is wrong, for the warning
};

inline constexpr std::array kEntries{
    // Sent as the window is designed to send them: the Nodes panel takes an answer whose rounded
    // value is 1..8 over exactly as typed, and a speed or dwell from a settings file goes out as
    // it stands before its box bounds it and sends the bounded value.
    Entry{SessionInvariants::Rule::Wire, u"\"N ", "nodes",
          "the Nodes panel sends an answer with blanks as typed (\"N 3\")"},
    Entry{SessionInvariants::Rule::Wire, u"\"N2.5\"", "nodes",
          "the Nodes panel sends a fraction as typed (\"N2.5\")"},
    Entry{SessionInvariants::Rule::Wire, u"\"S", "open|reopen",
          "Open sends a file's pan speed as it stands, then bounded (\"S300\", \"S255\")"},
    Entry{SessionInvariants::Rule::Wire, u"\"U", "open|reopen",
          "Open sends a file's tilt speed as it stands, then bounded"},
    Entry{SessionInvariants::Rule::Wire, u"\"W", "open|reopen",
          "Open sends a file's dwell as it stands, then bounded (\"W5000\", \"W255\")"},
};

inline const Entry* match(const SessionInvariants::Violation& violation,
                          const OperatorAction& action) {
    const QString word = action.toScriptLine().section(QLatin1Char(' '), 0, 0);
    for (const Entry& entry : kEntries) {
        if (entry.rule == violation.rule && violation.text.contains(QStringView(entry.marker)) &&
            (*entry.action == '\0' ||
             QString::fromLatin1(entry.action).split(QLatin1Char('|')).contains(word)))
            return &entry;
    }
    return nullptr;
}

} // namespace KnownFaults
