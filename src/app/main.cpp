// orvane-controller. Until the windows exist, it runs one exchange with the board on COM1 in
// the terminal: the state query and two moves, and prints what went over the line.

#include "DemoBoard.h"
#include "link/Command.h"
#include "link/DeviceLink.h"
#include "platform/QtSerialPort.h"
#include "platform/SerialDeviceMap.h"
#include "platform/SteadyClock.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace {

constexpr int kRecordBytes = 46;
constexpr std::chrono::seconds kRecordWait{3};

void exchange(DeviceLink& link, const QByteArray& command)
{
    const auto start = link.clock().now();
    link.SendCommand(command);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(link.clock().now() - start);
    std::printf("sent %-5s reply waited %lld ms, still waiting after it: %s\n", command.constData(),
                static_cast<long long>(took.count()), link.byteWaitingAfterExchange() ? "yes" : "no");
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvane-controller"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANE_VERSION));
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Run against the simulated board."));
    parser.addOption(demo);
    parser.process(app);

    DemoBoard board;
    if (parser.isSet(demo)) {
        if (const QString error = board.start(); !error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }

    QtSerialPort port;
    SteadyClock clock;
    DeviceLink link(port, clock);
    port.setPortNumber(1);
    std::printf("COM1 is %s\n", qPrintable(serialDeviceForPort(1)));
    if (port.open() != PortOpenResult::Opened) {
        std::fprintf(stderr, "COM1 cannot be opened.\n");
        return 1;
    }

    link.SendCommand(Command::query());
    const auto giveUp = clock.now() + kRecordWait;
    while (port.bytesWaiting() < kRecordBytes && clock.now() < giveUp)
        port.waitForBytes(giveUp - clock.now());
    const QByteArray record = port.readAll();
    std::printf("sent Q     record of %lld bytes:", static_cast<long long>(record.size()));
    for (char byte : record)
        std::printf(" %u", static_cast<unsigned char>(byte));
    std::printf("\n");

    exchange(link, Command::panTo(100));
    exchange(link, Command::tiltTo(60));
    exchange(link, Command::mode(0));
    return 0;
}
