/*
 * Wraps each call to the inner dialogs in a scope object tied to the session state, then passes
 * the arguments and the answer through unchanged. The scope object lives until the inner call has
 * returned, so the state covers the whole time the operator is in the dialog.
 */
#include "TrackedDialogs.h"

#include "session/OperatingState.h"

void TrackedDialogs::showMessage(QWidget* parent, const QString& title, const QString& text,
                                 Icon icon) {
    // The guard needs a name: an unnamed temporary would be destroyed at the end of this
    // statement, before the box appears.
    const OperatingState::OpenDialog open(m_state);
    m_dialogs.showMessage(parent, title, text, icon);
}

std::optional<QString> TrackedDialogs::askText(QWidget* parent, const QString& title,
                                               const QString& prompt, const QString& proposal) {
    const OperatingState::OpenDialog open(m_state);
    return m_dialogs.askText(parent, title, prompt, proposal);
}

std::optional<QString> TrackedDialogs::openFileName(QWidget* parent, const QString& folder,
                                                    const QString& filter) {
    const OperatingState::OpenDialog open(m_state);
    return m_dialogs.openFileName(parent, folder, filter);
}

bool TrackedDialogs::askYesNo(QWidget* parent, const QString& title, const QString& question) {
    const OperatingState::OpenDialog open(m_state);
    return m_dialogs.askYesNo(parent, title, question);
}

std::optional<QString> TrackedDialogs::saveFileName(QWidget* parent, const QString& folder,
                                                    const QString& filter,
                                                    const QString& defaultSuffix) {
    const OperatingState::OpenDialog open(m_state);
    return m_dialogs.saveFileName(parent, folder, filter, defaultSuffix);
}
