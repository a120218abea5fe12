#pragma once

#include "mainwindow/SetupDialog.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QtGlobal>

// The operator's Done in the setup dialog: a click on port button `port` (1..4; 0 leaves the
// choice as it is), then on Done. The clicks go through Qt's event routing, as the operator's
// do, so a greyed button takes none; the dialog need not be on screen for them.
inline void pressDone(SetupDialog& dialog, int port) {
    if (port >= 1 && port <= SetupDialog::kPortButtons) {
        QRadioButton* button = dialog.portButton(port - 1);
        QTest::mouseClick(button, Qt::LeftButton);
        if (!button->isChecked())
            qFatal("pressDone: the click on COM %d did not choose it", port);
    }
    QTest::mouseClick(dialog.doneButton(), Qt::LeftButton);
}
