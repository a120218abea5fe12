#pragma once

#include <QList>
#include <QString>

// A serial device found by the name the system gives it for good (a USB adapter's
// /dev/serial/by-id/… link, which stays the same whichever ttyUSB number it gets).
struct SerialAdapter {
    QString name;       // the link's name, e.g. usb-Maker_Adapter_A1B2-if00-port0
    QString path;       // the link itself: what a COM port is mapped to
    QString deviceFile; // where it leads now, e.g. /dev/ttyUSB0
};

inline const QString kSerialByIdFolder = QStringLiteral("/dev/serial/by-id");

// The adapters plugged in now, by name: every link in `folder` that leads to a file (dangling
// links, left by an adapter being unplugged, are skipped). Empty when the folder does not
// exist (no adapter plugged in, or a system without it, as Windows).
QList<SerialAdapter> detectSerialAdapters(const QString& folder = kSerialByIdFolder);
