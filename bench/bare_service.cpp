// The yardstick of figure 9a: a program that loads what `orvane-cli bridge` is built on (Qt Core,
// Qt Serial Port, Qt SQL, libmosquitto with the TLS libraries below it), initialises
// libmosquitto, runs Qt's event loop and waits until it is ended. Its resident memory is what the
// stack takes before the bridge does anything.

#include <QCoreApplication>
#include <mosquitto.h>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    mosquitto_lib_init();
    const int status = QCoreApplication::exec();
    mosquitto_lib_cleanup();
    return status;
}
