#pragma once

#include "OperatorAction.h"

#include <QList>
#include <QString>

// Runs a session from a fresh start and checks the invariants after every step. Returns an
// empty text when every rule held, else the first broken rule and the replay script of the
// steps up to it. Violations of tolerated known faults are only printed.
QString runSession(const QList<OperatorAction>& actions);
