/*
 * Keeps the process in the bench's temporary folder during its life, then returns to the previous
 * one.
 */
#include "SessionBench.h"

#include "SetupDone.h"

#include <QDir>

SessionBench::SessionBench()
    : previousDir(QDir::currentPath()) {
    QDir::setCurrent(workDir.path());
}

SessionBench::~SessionBench() {
    QDir::setCurrent(previousDir);
}

void SessionBench::done(int portNumber) {
    pressDone(session.setupDialog(), portNumber);
}
