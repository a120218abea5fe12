#pragma once

#include "WindowPanels.h"
#include "session/BoardConfiguration.h"
#include "settings/FileFailure.h"

#include <variant>

// The window's panels as the view of one whole board configuration: the mode list and the speed
// and dwell boxes of the top bar, the PIR response boxes, the node count of the status bar and
// the nodes on the map; the limits are the setup's, not the panels'. Used where a configuration
// is read or shown at once (File > Save, the download, a board found again); File > Open shows
// one value at a time as its upload reaches it (WindowConfigurationDisplay).
class ConfigurationPanels {
public:
    explicit ConfigurationPanels(const WindowPanels& panels);

    // What the panels show, with `limits`, as File > Save writes it: each box's text rounded
    // half to even, an empty node count as 0. A text that is no whole number in the settings
    // file's range fails.
    std::variant<BoardConfiguration, FileFailure> shown(const ServoLimits& limits) const;

    // The download: the mode, the speeds and the dwell through their controls' own handling (so
    // they go back to the board as those send them), the response boxes and the rest without
    // sending anything.
    void showDownloaded(const BoardConfiguration& configuration);
    // A board found again: everything shown, nothing sent.
    void showUnsent(const BoardConfiguration& configuration);

private:
    void showResponsesCountAndNodes(const BoardConfiguration& configuration);

    WindowPanels m_panels;
};
