#pragma once

#include <QString>

// The serial port lock file (LCK..*) held by process `pid` in any folder Qt Serial Port may
// keep them in; an empty string when it holds none.
QString serialLockFileOf(qint64 pid);
