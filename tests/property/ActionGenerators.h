#pragma once

#include "OperatorAction.h"

#include <ostream>
#include <rapidcheck.h>

// Random operator sessions for RapidCheck: every kind of action, weighted towards what an
// operator does most (drags, the pad, time passing), with arguments that also reach the
// edges: the first and last pixel of the map and the strips, answers out of range, files with
// a value out of range or lines missing, and every behaviour of the board and the line.
namespace ActionGenerators {

rc::Gen<OperatorAction> action();
// The 40 values of a settings file, mostly within their ranges, joined by ','.
rc::Gen<QString> settingsFileText();

} // namespace ActionGenerators

inline std::ostream& operator<<(std::ostream& out, const OperatorAction& action) {
    return out << action.toScriptLine().toStdString();
}
