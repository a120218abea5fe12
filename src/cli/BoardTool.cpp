/*
 * Runs the single board commands of the command line and turns each result into an exit code and a
 * message. Download and goto begin by reading the board's state record, and give up when none
 * comes; upload begins with the file, and a mode is sent without either. Goto and mode share one
 * translation from command outcome to exit code. The session lends the link and the command
 * object, so all of them work on the same board and the same state.
 */
#include "BoardTool.h"

#include "link/Command.h"
#include "link/DeviceLink.h"
#include "link/StateQuery.h"
#include "session/BoardConfiguration.h"
#include "session/BoardSession.h"
#include "settings/ConfigurationUpload.h"
#include "settings/SettingsFile.h"
#include "settings/SetupFile.h"

namespace {

QString noResponse() {
    return QStringLiteral(
        "There is no response from the Orvane Module: check the connection and the device.");
}

QString notARecord() {
    return QStringLiteral("The reply of the Orvane Module is not a state record (an echoing "
                          "adapter, or not the board?): nothing was saved.");
}

} // namespace

// The link and commands are references into the session, which must therefore outlive this object.
BoardTool::BoardTool(BoardSession& session)
    : m_session(session)
    , m_link(session.link())
    , m_commands(session.commands()) {}

int BoardTool::download(const QString& path) {
    const StateQuery::Outcome reply = StateQuery::read(m_link);
    if (!reply.record) {
        // Both cases exit with Silent; only the message tells a reply that was no record from no
        // reply at all.
        message = reply.refused ? notARecord() : noResponse();
        return Silent;
    }
    SetupValues setup;
    // The built-in limits go in before the file is loaded, so the setup holds values even when the
    // file supplies none. A replaced limit becomes a warning and the download goes on.
    setup.panMin = SetupFile::kBuiltInLimits.panMin;
    setup.panMax = SetupFile::kBuiltInLimits.panMax;
    setup.tiltMin = SetupFile::kBuiltInLimits.tiltMin;
    setup.tiltMax = SetupFile::kBuiltInLimits.tiltMax;
    for (const SetupFile::ReplacedLimit& limit :
         SetupFile::load(SetupFile::fileName(), setup).replaced)
        warnings << QStringLiteral("%1: %2.").arg(SetupFile::fileName(), limit.text());
    const auto configuration = BoardConfiguration::fromStateRecord(*reply.record, setup.limits());
    if (const auto failure = SettingsFile::save(path, configuration)) {
        message = fileFailureMessage(FileAction::Saving, *failure);
        return BadFile;
    }
    message = QStringLiteral("Saved the board's configuration in %1.").arg(path);
    return Ok;
}

int BoardTool::upload(const QString& path, ConfigurationUpload::Progress& progress) {
    const SettingsFile::Reading file = SettingsFile::read(path);
    if (const auto* refusal = std::get_if<SettingsFile::Refusal>(&file)) {
        message = SettingsFile::refusalMessage(*refusal, path);
        return BadFile;
    }
    // std::get needs the refusal to have been ruled out above. Nothing is sent to the board before
    // this call.
    ConfigurationUpload::Result result =
        ConfigurationUpload::run(m_link, m_commands, std::get<BoardConfiguration>(file), progress);
    // Nothing follows the upload here: the last reply may take its moment to come.
    if (result.lastReplyPending && m_link.byteWaitingAfterExchange())
        ++result.commandsAnswered;
    // Tested after the late reply has been counted, so the number told includes it: 40 answered
    // and a byte waiting gives 41.
    if (result.boardLost) {
        message = QStringLiteral("The Orvane Module stopped answering: %1 commands were answered, "
                                 "the rest was not sent.")
                      .arg(result.commandsAnswered);
        return Silent;
    }
    message = QStringLiteral("Sent %1 to the board (%2 commands answered).")
                  .arg(path)
                  .arg(result.commandsAnswered);
    return Ok;
}

int BoardTool::goTo(int node) {
    // A node that does not exist is told before the board is asked anything.
    if (!Command::goToNode(node))
        return finished(HeadCommands::Outcome::NoSuchNode);
    const StateQuery::Outcome reply = StateQuery::read(m_link);
    if (!reply.record) {
        message = reply.refused ? notARecord() : noResponse();
        return Silent;
    }
    // The record must be taken over before the goto, because the operator rule judges by the mode
    // the session holds.
    m_session.configuration().takeStateRecord(*reply.record);
    const HeadCommands::RemoteOutcome outcome = m_commands.remoteGoToNode(node);
    // A refusal is worded below, where its reason and the mode are at hand; finished() would give
    // it a general message and Usage.
    if (outcome.outcome != HeadCommands::Outcome::Refused)
        return finished(outcome.outcome);
    const int mode = m_session.state().mode();
    // The refusal is read unchecked, so an outcome of Refused must carry one.
    message = *outcome.refusal == OperatorLock::Refusal::HeadRunByBoard
                  ? QStringLiteral("goto %1 refused: the board runs the head in %2 (orvane-cli "
                                   "mode 0 selects Direct Control).")
                        .arg(node)
                        .arg(mode == 1 ? QStringLiteral("Stepping Action")
                                       : QStringLiteral("Sweeping Motion"))
                  : QStringLiteral("goto %1 refused: the board's mode is not known.").arg(node);
    return Refused;
}

int BoardTool::selectMode(int mode) {
    // A number out of range ends here with nothing sent: -1 returns Usage.
    if (mode < 0 || mode >= BoardConfiguration::kModes) {
        message = QStringLiteral(
            "mode takes 0 (Direct Control), 1 (Stepping Action) or 2 (Sweeping Motion).");
        return Usage;
    }
    return finished(m_commands.chooseMode(mode));
}

int BoardTool::finished(HeadCommands::Outcome outcome) {
    // With no default label, a compiler can warn when an outcome is added. Refused leaves the
    // switch for the general message at the end.
    switch (outcome) {
    case HeadCommands::Outcome::Answered:
        return Ok;
    case HeadCommands::Outcome::Unanswered:
        message = noResponse();
        return Silent;
    case HeadCommands::Outcome::NoSuchNode:
        message = QStringLiteral("goto takes a node from 0 to 12.");
        return Usage;
    case HeadCommands::Outcome::Refused:
        break;
    }
    message = QStringLiteral("The board's head cannot take that command now.");
    return Usage;
}
