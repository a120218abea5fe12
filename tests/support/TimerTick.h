#pragma once

#include <QTimer>

// `times` ticks of `timer` delivered at once, as its timeouts would be: whatever is connected
// runs without the test waiting on the wall clock. Whether the timer runs is not asked.
inline void tick(QTimer& timer, int times = 1) {
    for (int i = 0; i < times; ++i)
        QMetaObject::invokeMethod(&timer, "timeout");
}
