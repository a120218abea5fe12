#pragma once

#include <QString>
#include <optional>

class QWidget;

// The modal questions the program asks the operator: message boxes, the input box, the file
// dialogs. Behind an interface so that tests script the answers and read back what was shown.
class UserDialogs {
public:
    enum class Icon { None, Information, Error };

    virtual ~UserDialogs() = default;

    // A message box with an OK button; blocks until it is closed.
    virtual void showMessage(QWidget* parent, const QString& title, const QString& text,
                             Icon icon) = 0;
    // An input box with OK and Cancel; the answer, or nothing for Cancel.
    virtual std::optional<QString> askText(QWidget* parent, const QString& title,
                                           const QString& prompt, const QString& proposal) = 0;
    // A question with Yes and No, No being the default button; true for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& title, const QString& question) = 0;
    // File dialogs starting in `folder`, offering `filter` (Qt's "Name (*.ext)" form); the
    // chosen path, or nothing for Cancel. The save dialog adds `defaultSuffix` (without the dot)
    // to a name the operator typed without one.
    virtual std::optional<QString> openFileName(QWidget* parent, const QString& folder,
                                                const QString& filter) = 0;
    virtual std::optional<QString> saveFileName(QWidget* parent, const QString& folder,
                                                const QString& filter,
                                                const QString& defaultSuffix) = 0;
};
