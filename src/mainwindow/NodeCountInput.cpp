/*
 * Turns a click on one status bar panel into a question, a range check and a command, and keeps
 * that panel's text in step with the configuration. An answer stays text on its way from the
 * dialog to the panel and the command; its rounded value serves for the comparisons and goes along
 * as the number. Count changes come back by signal and rewrite the panel only where its text does
 * not round to the new count.
 */
#include "NodeCountInput.h"

#include "NumericText.h"
#include "StatusPanels.h"
#include "dialogs/UserDialogs.h"
#include "platform/ProductInfo.h"
#include "session/BoardConfiguration.h"
#include "session/HeadCommands.h"
#include "session/OperatorLock.h"

#include <cmath>

namespace {

constexpr int kNodesPanel = 3;

// The answer rounded to a whole number, an exact half going to the even neighbour.
double roundedCount(const QString& text) {
    // Text that is no number would count as 0 here, so callers test it with parse first. 2.5 gives
    // 2, 3.5 gives 4.
    return std::nearbyint(NumericText::parse(text).value_or(0));
}

} // namespace

NodeCountInput::NodeCountInput(StatusPanels& panels, HeadCommands& commands, UserDialogs& dialogs,
                               const OperatorLock& lock, QWidget* dialogParent, QObject* parent)
    : QObject(parent)
    , m_panels(panels)
    , m_commands(commands)
    , m_dialogs(dialogs)
    , m_lock(lock)
    , m_dialogParent(dialogParent) {
    connect(&m_panels, &StatusPanels::panelClicked, this, &NodeCountInput::onPanelClicked);
    HeadConfiguration& configuration = m_commands.configuration();
    connect(&configuration, &HeadConfiguration::nodeCountChanged, this,
            &NodeCountInput::onCountChanged);
    connect(&configuration, &HeadConfiguration::replaced, this, [this, &configuration] {
        m_panels.showNodeCount(QString::number(configuration.nodeCount()));
    });
}

void NodeCountInput::onCountChanged(int count) {
    // A count the operator typed as "2.5" stays shown so.
    const QString shown = m_panels.nodeCountText();
    // With "2.5" on the panel a count of 2 leaves the text alone, while a count of 3 replaces it
    // with "3".
    if (!NumericText::parse(shown) || roundedCount(shown) != count)
        m_panels.showNodeCount(QString::number(count));
}

void NodeCountInput::onPanelClicked(int panel) {
    if (panel != kNodesPanel || !m_lock.allows(OperatorLock::Action::SetNodeCount))
        return;
    const auto answer = m_dialogs.askText(m_dialogParent, ProductInfo::productName(),
                                          QStringLiteral("How many Nodes do you want activated?"),
                                          m_panels.nodeCountText());
    if (!answer || !NumericText::parse(*answer))
        return;

    QString count = *answer;
    if (roundedCount(count) > BoardConfiguration::kHighestCount)
        count = QString::number(BoardConfiguration::kHighestCount);
    // "0.4" rounds to 0 and becomes the lowest count, while "8.5" rounds to 8, passes both tests
    // and stays as typed.
    if (roundedCount(count) < BoardConfiguration::kLowestCount)
        count = QString::number(BoardConfiguration::kLowestCount);
    // Shown before the command goes out: a count change signalled meanwhile then finds the typed
    // text, which rounds to the same count, and keeps it.
    m_panels.showNodeCount(count);
    m_commands.setNodeCountAsTyped(count, static_cast<int>(roundedCount(count)));
}
