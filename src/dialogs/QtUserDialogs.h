/*
 * Answers the program's questions with modal Qt Widgets boxes that block the caller until the
 * operator closes them; it adds no state of its own, so the calls need no order.
 */
#pragma once

#include "UserDialogs.h"

// The dialogs on Qt Widgets.
class QtUserDialogs final : public UserDialogs {
public:
    void showMessage(QWidget* parent, const QString& title, const QString& text,
                     Icon icon) override;
    // OK on an empty box returns an empty string, which callers must tell apart from nothing.
    std::optional<QString> askText(QWidget* parent, const QString& title, const QString& prompt,
                                   const QString& proposal) override;
    bool askYesNo(QWidget* parent, const QString& title, const QString& question) override;
    std::optional<QString> openFileName(QWidget* parent, const QString& folder,
                                        const QString& filter) override;
    std::optional<QString> saveFileName(QWidget* parent, const QString& folder,
                                        const QString& filter,
                                        const QString& defaultSuffix) override;
};
