/*
 * Rewrites one progress line on standard error, staying silent when the stream was left null.
 */
#include "TerminalProgress.h"

#include <unistd.h>

TerminalProgress::TerminalProgress() {
    if (::isatty(STDERR_FILENO) == 1)
        m_terminal = stderr;
}

TerminalProgress::~TerminalProgress() {
    end();
}

void TerminalProgress::end() {
    if (m_shown)
        std::fputc('\n', m_terminal);
    // Cleared so the destructor adds no second newline after an explicit end().
    m_shown = false;
}

void TerminalProgress::reached(int values) {
    if (!m_terminal)
        return;
    std::fprintf(m_terminal, "\rorvane-cli: value %d of %d", values, ConfigurationUpload::kValues);
    std::fflush(m_terminal);
    m_shown = true;
}
