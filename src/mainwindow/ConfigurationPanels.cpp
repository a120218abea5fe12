/*
 * Carries a whole board configuration between the window's panels and a BoardConfiguration value,
 * in both directions. Reading turns the typed texts into numbers first and gives up at the first
 * that fails, so a half-filled configuration is never returned. Showing has two ways for the mode,
 * speeds and dwell, and one shared way for the responses, node count and nodes. The servo limits
 * pass through reading unchanged and are not shown here.
 */
#include "ConfigurationPanels.h"

#include "NumericText.h"
#include "PirGrid.h"
#include "StatusPanels.h"
#include "TopBar.h"
#include "map/MapWidget.h"
#include "session/HeadConfiguration.h"

#include <cmath>
#include <optional>

namespace {

// The whole number a box's text stands for, rounded half to even; empty text counts as
// `ifEmpty` when given.
std::variant<int, FileFailure> integerOf(const QString& text,
                                         std::optional<int> ifEmpty = std::nullopt) {
    // Blanks alone count as empty too. Without `ifEmpty` such text goes on to the parser like any
    // other.
    if (text.trimmed().isEmpty() && ifEmpty)
        return *ifEmpty;
    const auto number = NumericText::parse(text);
    if (!number)
        return FileFailure::NotAnInteger;
    // Under the default rounding mode a tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    const double rounded = std::nearbyint(*number);
    // Tested after rounding, so 32767.4 passes as 32767 while 32767.5 becomes 32768 and fails. It
    // must come before the cast, which is undefined for a double that does not fit an int.
    if (rounded < -32768 || rounded > 32767)
        return FileFailure::OutOfRange;
    return static_cast<int>(rounded);
}

} // namespace

ConfigurationPanels::ConfigurationPanels(const WindowPanels& panels)
    : m_panels(panels) {}

std::variant<BoardConfiguration, FileFailure>
ConfigurationPanels::shown(const ServoLimits& limits) const {
    const TopBar& bar = m_panels.topBar;
    // The order here decides which failure is reported when several texts are wrong, and the
    // indexes below rely on it: 2 is the node count, 3 the tilt speed.
    const std::array<std::variant<int, FileFailure>, 4> typed{
        integerOf(bar.panSpeedText()),
        integerOf(bar.dwellText()),
        integerOf(m_panels.status.nodeCountTag(), 0),
        integerOf(bar.tiltSpeedText()),
    };
    for (const auto& value : typed) {
        if (const auto* failure = std::get_if<FileFailure>(&value))
            return *failure;
    }
    BoardConfiguration configuration;
    configuration.mode = bar.mode();
    configuration.panSpeed = std::get<int>(typed[0]);
    configuration.dwell = std::get<int>(typed[1]);
    configuration.responseMask = m_panels.configuration.responseMask();
    configuration.nodeCount = std::get<int>(typed[2]);
    configuration.tiltSpeed = std::get<int>(typed[3]);
    for (int node = 0; node < BoardConfiguration::kNodes; ++node)
        configuration.nodes[node] = m_panels.map.mapPointOfNode(node);
    configuration.limits = limits;
    return configuration;
}

void ConfigurationPanels::showDownloaded(const BoardConfiguration& configuration) {
    TopBar& bar = m_panels.topBar;
    bar.showMode(configuration.mode);
    bar.showPanSpeed(configuration.panSpeed);
    bar.showTiltSpeed(configuration.tiltSpeed);
    bar.showDwell(configuration.dwell);
    showResponsesCountAndNodes(configuration);
}

void ConfigurationPanels::showUnsent(const BoardConfiguration& configuration) {
    m_panels.topBar.showWithoutSending(configuration.mode, configuration.panSpeed,
                                       configuration.tiltSpeed, configuration.dwell);
    showResponsesCountAndNodes(configuration);
}

void ConfigurationPanels::showResponsesCountAndNodes(const BoardConfiguration& configuration) {
    m_panels.pirGrid.showDownloadedMask(configuration.responseMask);
    m_panels.status.showNodeCount(QString::number(configuration.nodeCount));
    MapWidget& map = m_panels.map;
    for (int node = 0; node < BoardConfiguration::kNodes; ++node)
        map.placeNode(node, configuration.nodes[node]);
    // Called after the loop, so that it finds the nodes at their new places.
    map.joinSweepLine();
}
