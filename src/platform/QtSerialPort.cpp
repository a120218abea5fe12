#include "QtSerialPort.h"

#include "EventPump.h"
#include "SerialDeviceMap.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <thread>
#include <utility>

namespace {

// Qt's own receive buffer: room for a flood of reports; a state record is 46 bytes.
constexpr qint64 kReadBufferBytes = 4096;
// How long a write may take to leave Qt's buffer before it is dropped. A command is a handful
// of bytes, a few milliseconds at 9600 baud; only a stalled device takes longer.
constexpr int kWriteFlushMs = 1000;
// What stays of a flood when the read buffer must make room for a write to go out: the newest
// 1 KiB, far more than a record and the reports around it.
constexpr qint64 kKeptWhenFull = 1024;
// How long a write that could not go out waits before it tries again.
constexpr std::chrono::milliseconds kStalledWritePoll{2};
// Upper bound on the driver reads one count or read may pull in; with the bounded buffer the
// loop ends well before it, this only guards against a driver that never runs dry.
constexpr int kMaxPullsPerRead = 64;

bool isDeviceLost(QSerialPort::SerialPortError error) {
    return error != QSerialPort::NoError && error != QSerialPort::TimeoutError;
}

int ceilMilliseconds(std::chrono::nanoseconds duration) {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(duration).count();
    return static_cast<int>(std::clamp<long long>(ms, 0, std::numeric_limits<int>::max()));
}

} // namespace

QtSerialPort::QtSerialPort(QObject* parent)
    : QObject(parent) {
    m_port.setReadBufferSize(kReadBufferBytes);
    connect(&m_port, &QSerialPort::errorOccurred, this, &QtSerialPort::onErrorOccurred);
    connect(&m_port, &QSerialPort::readyRead, this, &QtSerialPort::onReadyRead);
}

void QtSerialPort::onReadyRead() {
    // Also emitted inside waitForReadyRead, in the middle of a reader's call: the notice waits
    // for the event loop.
    if (std::exchange(m_arrivalPosted, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_arrivalPosted = false;
            // Whoever reads on this notice takes what Qt's read notifier has taken in; pulling
            // from the driver here as well would race that notifier, whose next read then finds
            // nothing and reports it as a read error.
            m_readingOnNotice = true;
            emit bytesArrived();
            m_readingOnNotice = false;
        },
        Qt::QueuedConnection);
}

QtSerialPort::~QtSerialPort() {
    close();
}

void QtSerialPort::setDevice(const QString& device) {
    m_device = device;
}

PortOpenResult QtSerialPort::open() {
    if (isOpen())
        return PortOpenResult::Opened;
    // Opened and locked by the device file, not by the name it was given: the lock file is
    // named after what is opened, so a device reached through a symbolic link would otherwise
    // carry a second lock, and two programs would share one board and take each other's
    // replies.
    const QString deviceFile = serialDeviceFile(m_device);
    if (deviceFile.isEmpty())
        return PortOpenResult::NotPresent;

    m_port.setPortName(deviceFile);
    m_port.setBaudRate(QSerialPort::Baud9600);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    m_port.clearError();
    if (!m_port.open(QIODevice::ReadWrite))
        return classifyOpenFailure(deviceFile);

    // DTR and RTS are held on while the port is ours, set on every open rather than left to
    // whatever the driver or the last program chose: on is the state the system's open gives
    // them, so opening adds no edge of its own (boards that reset on a DTR edge see one only
    // when the port is closed and opened again). A device without modem lines (a
    // pseudo-terminal) refuses this; that is no reason not to use it.
    m_settingModemLines = true;
    m_port.setDataTerminalReady(true);
    m_port.setRequestToSend(true);
    m_settingModemLines = false;
    // A closed port receives nothing: whatever the driver buffered before the port was ours
    // is not for us.
    m_port.clear(QSerialPort::Input);
    m_port.clearError();
    return PortOpenResult::Opened;
}

PortOpenResult QtSerialPort::classifyOpenFailure(const QString& device) const {
    switch (m_port.error()) {
    case QSerialPort::PermissionError: {
        // Qt reports both a lock held by another program and missing access rights as a
        // permission error; the access rights tell them apart.
        const QFileInfo info(device);
        if (info.exists() && info.isReadable() && info.isWritable())
            return PortOpenResult::HeldByOther;
        return info.exists() ? PortOpenResult::NoPermission : PortOpenResult::NotPresent;
    }
    default:
        return PortOpenResult::NotPresent;
    }
}

void QtSerialPort::close() {
    if (m_port.isOpen())
        m_port.close();
}

bool QtSerialPort::isOpen() const {
    return m_port.isOpen();
}

qint64 QtSerialPort::write(QByteArrayView bytes) {
    if (!isOpen())
        return 0;
    m_port.clearError();
    if (m_port.write(bytes.data(), bytes.size()) != bytes.size()) {
        survivedLastOperation();
        m_port.clear(QSerialPort::Output);
        return 0;
    }
    qint64 unsent = bytes.size();
    const QDeadlineTimer deadline(kWriteFlushMs);
    while (unsent > 0 && !deadline.hasExpired()) {
        makeRoomToRead();
        const bool progressed = m_port.waitForBytesWritten(
            static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)));
        if (!survivedLastOperation())
            return bytes.size() - unsent;
        const qint64 left = m_port.bytesToWrite();
        // A call that came back at once with nothing written must not turn into a busy loop.
        if (!progressed && left == unsent)
            std::this_thread::sleep_for(kStalledWritePoll);
        unsent = left;
    }
    // A device that takes nothing for a whole second is stalled; what it did not take is
    // dropped so that the write buffer stays bounded.
    if (unsent > 0)
        m_port.clear(QSerialPort::Output);
    return bytes.size() - unsent;
}

void QtSerialPort::makeRoomToRead() {
    // Qt stops writing while its read buffer is full (it tries to read first and gives up), so
    // a device that sends without pause would block every command. Only a flood fills it, and
    // nothing in a flood answers the command being sent: the oldest bytes go, the newest
    // kKeptWhenFull stay for the next reader.
    const qint64 waiting = m_port.bytesAvailable();
    if (waiting > kReadBufferBytes / 2)
        m_port.skip(waiting - kKeptWhenFull);
}

qint64 QtSerialPort::bytesWaiting() {
    if (!isOpen())
        return 0;
    pullPendingInput();
    return m_port.isOpen() ? m_port.bytesAvailable() : 0;
}

QByteArray QtSerialPort::readAll() {
    if (!isOpen())
        return {};
    pullPendingInput();
    return m_port.isOpen() ? m_port.readAll() : QByteArray();
}

bool QtSerialPort::waitForBytes(std::chrono::nanoseconds timeout, qint64 count) {
    const QDeadlineTimer deadline(std::max(timeout, std::chrono::nanoseconds::zero()));
    if (bytesWaiting() >= count)
        return true;
    while (m_port.isOpen() && !deadline.hasExpired()) {
        m_port.clearError();
        const auto slice = m_pump ? std::min<std::chrono::nanoseconds>(
                                        deadline.remainingTimeAsDuration(), EventPump::kSlice)
                                  : deadline.remainingTimeAsDuration();
        m_port.waitForReadyRead(ceilMilliseconds(slice));
        if (!survivedLastOperation())
            break;
        if (m_port.bytesAvailable() >= count)
            return true;
        if (m_pump) {
            // Qt's own read notifier may have taken the reply into its buffer meanwhile.
            m_pump->pump();
            if (m_port.isOpen() && m_port.bytesAvailable() >= count)
                return true;
        }
    }
    // The port was lost during the wait: from now on it is a silent board, which costs the
    // rest of the wait.
    if (m_pump)
        m_pump->sleepUntil(deadline);
    else
        std::this_thread::sleep_for(deadline.remainingTimeAsDuration());
    return false;
}

void QtSerialPort::pullPendingInput() {
    if (m_readingOnNotice)
        return;
    m_port.clearError();
    for (int pulls = 0; pulls < kMaxPullsPerRead && m_port.waitForReadyRead(0); ++pulls) {
    }
    survivedLastOperation();
}

bool QtSerialPort::survivedLastOperation() {
    if (isDeviceLost(m_port.error()))
        close();
    return m_port.isOpen();
}

void QtSerialPort::onErrorOccurred(QSerialPort::SerialPortError error) {
    // With the event loop running, a vanished device reports its error over and over at full
    // speed; closing at the first report stops that.
    if (isDeviceLost(error) && !m_settingModemLines)
        close();
}
