#pragma once

#include "SessionInvariants.h"

// Rules whose counter-examples are known faults with a fix under way. While a rule is listed
// here, its violations are printed as warnings and do not fail the session: remove the entry
// when the fix has landed, so that the rule guards it from then on.
namespace KnownFaults {

inline bool tolerated(SessionInvariants::Rule rule) {
    using Rule = SessionInvariants::Rule;
    switch (rule) {
    default:
        return false;
    }
}

} // namespace KnownFaults
