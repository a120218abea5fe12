#include "BoardTool.h"

#include "link/Command.h"
#include "link/DeviceLink.h"
#include "link/PanAxis.h"
#include "link/StateRecord.h"
#include "settings/SettingsFile.h"
#include "settings/SetupDialog.h"
#include "settings/SetupFile.h"

namespace {

constexpr int kModes = 3;

QString noResponse() {
    return QStringLiteral(
        "There is no response from the Orvane Module: check the connection and the device.");
}

QString fileError(const char* action, FileFailure failure) {
    const FileFailureText text = describe(failure);
    return QStringLiteral("Error %1 in %2 file: %3")
        .arg(text.number)
        .arg(QLatin1StringView(action), text.description);
}

} // namespace

bool BoardTool::sendAnswered(const QByteArray& command) {
    const Clock::Instant start = m_link.clock().now();
    m_link.SendCommand(command);
    return m_link.clock().now() - start < DeviceLink::kReplyWait;
}

void BoardTool::sendWithPause(const QByteArray& command) {
    m_link.SendCommand(command);
    m_link.commandPause(DeviceLink::PauseRule::SkipWhileDisconnected);
}

int BoardTool::download(const QString& path) {
    m_link.drainBeforeQuery();
    m_link.SendCommand(Command::query());
    if (!m_link.waitForStateRecord(StateRecord::kBytes)) {
        message = noResponse();
        return Silent;
    }
    const StateRecord record = *StateRecord::parse(m_link.port().readAll());
    SettingsFile::Values values{};
    const std::array<int, 6> head{record.mode,         record.panSpeed,  record.dwell,
                                  record.responseMask, record.nodeCount, record.tiltSpeed};
    std::copy(head.begin(), head.end(), values.begin());
    const auto put = [&values](int node, const StateRecord::BoardPoint& point) {
        values[6 + 2 * node] = PanAxis::mapFromBoard(point.pan);
        values[7 + 2 * node] = point.tilt;
    };
    for (int k = 0; k < StateRecord::kStoredNodes; ++k)
        put(k, record.nodes[k]);
    put(13, record.sweepEnds[0]);
    put(14, record.sweepEnds[1]);

    const ServoLimits builtIn = SetupDialog::kBuiltInLimits;
    SetupValues setup{0, builtIn.panMin, builtIn.panMax, builtIn.tiltMin, builtIn.tiltMax};
    SetupFile::read(SetupFile::fileName(), setup);
    values[36] = setup.panMax;
    values[37] = setup.panMin;
    values[38] = setup.tiltMax;
    values[39] = setup.tiltMin;
    if (const auto failure = SettingsFile::save(path, values)) {
        message = fileError("saving", *failure);
        return BadFile;
    }
    message = QStringLiteral("Saved the board's configuration in %1.").arg(path);
    return Ok;
}

int BoardTool::upload(const QString& path) {
    SettingsFile::Reader reader;
    if (const auto failure = reader.open(path)) {
        message = fileError("opening", *failure);
        return BadFile;
    }
    SettingsFile::Values v{};
    for (int& value : v) {
        const auto read = reader.next();
        if (const auto* failure = std::get_if<FileFailure>(&read)) {
            message = fileError("opening", *failure);
            return BadFile;
        }
        value = std::get<int>(read);
    }
    if (v[0] < 0 || v[0] >= kModes) {
        message = fileError("opening", FileFailure::NoSuchMode);
        return BadFile;
    }

    if (!sendAnswered(Command::panSpeed(QString::number(v[1])))) {
        message = noResponse();
        return Silent;
    }
    m_link.commandPause(DeviceLink::PauseRule::SkipWhileDisconnected);
    sendWithPause(Command::tiltSpeed(QString::number(v[5])));
    sendWithPause(Command::dwell(QString::number(v[2])));
    sendWithPause(Command::mode(v[0]));
    sendWithPause(Command::nodeCount(QString::number(v[4])));
    sendWithPause(Command::responseMask(v[3]));
    for (int node = 0; node < SettingsFile::kNodes; ++node) {
        sendWithPause(Command::panTo(v[6 + 2 * node]));
        sendWithPause(Command::tiltTo(v[7 + 2 * node]));
        sendWithPause(*Command::storeNode(node));
    }
    m_link.SendCommand(*Command::goToNode(0));
    message = QStringLiteral("Sent %1 to the board.").arg(path);
    return Ok;
}

int BoardTool::goTo(int node) {
    const auto command = Command::goToNode(node);
    if (!command) {
        message = QStringLiteral("goto takes a node from 0 to 12.");
        return Usage;
    }
    if (!sendAnswered(*command)) {
        message = noResponse();
        return Silent;
    }
    return Ok;
}

int BoardTool::selectMode(int mode) {
    if (mode < 0 || mode >= kModes) {
        message = QStringLiteral(
            "mode takes 0 (Direct Control), 1 (Stepping Action) or 2 (Sweeping Motion).");
        return Usage;
    }
    if (!sendAnswered(Command::mode(mode))) {
        message = noResponse();
        return Silent;
    }
    return Ok;
}
