#pragma once

#include "SessionInvariants.h"

#include <QStringView>
#include <array>

// Counter-examples that are known faults with a fix under way or awaiting a decision. While an
// entry is listed here, violations of its rule whose text contains its marker are printed as
// warnings and do not fail the session. Remove the entry when its fix has landed, so that the
// rule guards it from then on.
namespace KnownFaults {

struct Entry {
    SessionInvariants::Rule rule;
    const char16_t* marker; // a piece of the violation's text; empty matches every one
    const char* action;     // first words of the step's script line, '|' between; empty: any
    const char* fault;      // what is wrong, for the warning
};

inline constexpr std::array kEntries{
    Entry{SessionInvariants::Rule::OpenGivesUp, u"", "",
          "Open goes on waiting 5 s a command for a board that is gone (fix under way)"},
    Entry{SessionInvariants::Rule::AnsweredIsConnected, u"times in a row", "",
          "a reply that arrives in one piece counts as silence: \"A\" is repeated for 3 s "
          "(fix under way)"},
    // New findings of these sessions, reported and not yet assigned:
    Entry{SessionInvariants::Rule::Wire, u"\"N ", "nodes",
          "the Nodes panel sends an answer with blanks as typed (\"N 3\"), which the board "
          "cannot read"},
    Entry{SessionInvariants::Rule::Wire, u"\"N2.5\"", "nodes",
          "the Nodes panel sends a fraction as typed (\"N2.5\")"},
    Entry{SessionInvariants::Rule::Wire, u"", "open|reopen",
          "Open sends a file's values as they stand, also beyond their ranges (\"S300\", "
          "\"W5000\", \"A-45\" from a node pan of 300, \"M-1\" from a mode line of -1, "
          "none chosen)"},
    Entry{SessionInvariants::Rule::Teach, u"off the map", "open|reopen",
          "Open places a node off the map from a value beyond 0..255 and teaches it there"},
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
