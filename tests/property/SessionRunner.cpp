#include "SessionRunner.h"

#include "KnownFaults.h"
#include "OperatorSession.h"
#include "SessionInvariants.h"

#include <QDebug>

QString runSession(const QList<OperatorAction>& actions) {
    OperatorSession session;
    SessionInvariants invariants;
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
                qWarning().noquote() << "known fault," << known->fault << "-" << what;
                continue;
            }
            return what + QStringLiteral("\nReplay script:\n") + toScript(actions.first(i + 1));
        }
    }
    return {};
}
