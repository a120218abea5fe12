#pragma once

#include "settings/ConfigurationUpload.h"

#include <cstdio>

// The upload's progress on a terminal: one line, "value n of 40", rewritten in place on
// standard error and ended when the upload ends. Nothing at all when standard error is not a
// terminal (a log, a pipe), so that scripts read only the result.
class TerminalProgress final : public ConfigurationUpload::Progress {
public:
    TerminalProgress();
    ~TerminalProgress() override;
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void reached(int values) override;
    // Ends the line, so that what is written next starts a line of its own.
    void end();

private:
    std::FILE* m_terminal = nullptr;
    bool m_shown = false;
};
