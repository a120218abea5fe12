#include "SessionRunner.h"

#include "KnownFaults.h"
#include "OperatorSession.h"
#include "SessionInvariants.h"

#include <QDebug>
#include <QSet>

QString runSession(const QList<OperatorAction>& actions) {
    OperatorSession session;
    SessionInvariants invariants;
    // Once a known fault has shown itself, later breaks of the same rule may be its
    // consequences (a node Open put off the map is later pulled by a limit drag): they are
    // tolerated along with it.
    QSet<SessionInvariants::Rule> knownBroken;
    QSet<const KnownFaults::Entry*> reported; // each known fault is named once a session
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const OperatorAction& action = actions[i];
        invariants.before(session, action);
        const OperatorSession::StepRecord step = session.perform(action);
        for (const SessionInvariants::Violation& violation :
             invariants.after(session, action, step)) {
            const QString what = QStringLiteral("%1 broken at step %2 (%3): %4")
                                     .arg(SessionInvariants::nameOf(violation.rule))
                                     .arg(i + 1)
                                     .arg(action.toScriptLine(), violation.text);
            if (const KnownFaults::Entry* known = KnownFaults::match(violation, action)) {
                if (!reported.contains(known))
                    qWarning().noquote() << "known fault," << known->fault << "-" << what;
                reported.insert(known);
                knownBroken.insert(violation.rule);
                continue;
            }
            if (knownBroken.contains(violation.rule))
                continue;
            return what + QStringLiteral("\nReplay script:\n") + toScript(actions.first(i + 1));
        }
    }
    return {};
}
