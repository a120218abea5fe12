#include "SessionBench.h"

#include "settings/SetupDialog.h"

#include <QDir>
#include <QRadioButton>

SessionBench::SessionBench()
    : previousDir(QDir::currentPath()) {
    QDir::setCurrent(workDir.path());
}

SessionBench::~SessionBench() {
    QDir::setCurrent(previousDir);
}

void SessionBench::done(int portNumber) {
    SetupDialog& dialog = session.setupDialog();
    if (portNumber >= 1 && portNumber <= 4)
        dialog.optCOMPort(portNumber - 1)->setChecked(true);
    session.onDoneClicked();
}
