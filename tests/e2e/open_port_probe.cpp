// orvane-open-port-probe DEVICE: opens the device and prints how opening ended. Run by the
// permission test as an unprivileged user, since root ignores access rights.

#include "platform/QtSerialPort.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QtSerialPort port;
    port.setDevice(app.arguments().value(1));
    switch (port.open()) {
    case PortOpenResult::Opened:
        std::puts("opened");
        break;
    case PortOpenResult::NotPresent:
        std::puts("not-present");
        break;
    case PortOpenResult::NoPermission:
        std::puts("no-permission");
        break;
    case PortOpenResult::HeldByOther:
        std::puts("held");
        break;
    }
    return 0;
}
