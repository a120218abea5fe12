#pragma once

#include "UserDialogs.h"

class OperatingState;

// The window's dialogs as the session sees them: each question is put to `dialogs` and counted
// open in the session state while it is asked, so that nothing from outside the window acts
// while the operator is in a dialog.
class TrackedDialogs final : public UserDialogs {
public:
    TrackedDialogs(UserDialogs& dialogs, OperatingState& state)
        : m_dialogs(dialogs)
        , m_state(state) {}

    void showMessage(QWidget* parent, const QString& title, const QString& text,
                     Icon icon) override;
    std::optional<QString> askText(QWidget* parent, const QString& title, const QString& prompt,
                                   const QString& proposal) override;
    bool askYesNo(QWidget* parent, const QString& title, const QString& question) override;
    std::optional<QString> openFileName(QWidget* parent, const QString& folder,
                                        const QString& filter) override;
    std::optional<QString> saveFileName(QWidget* parent, const QString& folder,
                                        const QString& filter,
                                        const QString& defaultSuffix) override;

private:
    UserDialogs& m_dialogs;
    OperatingState& m_state;
};
