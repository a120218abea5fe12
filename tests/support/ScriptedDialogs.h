#pragma once

#include "dialogs/UserDialogs.h"

#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <functional>

// The dialogs of the tests: every message shown is recorded; input boxes and file dialogs
// take their answers from queues the test fills (Cancel or No when a queue is empty). `whileOpen`,
// when set, runs inside every dialog, for what a test does while one is open.
class ScriptedDialogs final : public UserDialogs {
public:
    struct Message {
        QString title;
        QString text;
        Icon icon;
    };

    void showMessage(QWidget*, const QString& title, const QString& text, Icon icon) override {
        messages.append({title, text, icon});
        open();
    }
    std::optional<QString> askText(QWidget*, const QString& title, const QString& prompt,
                                   const QString& proposal) override {
        questions.append({title, prompt, proposal});
        open();
        return next(answers);
    }
    std::optional<QString> openFileName(QWidget*, const QString& folder,
                                        const QString& filter) override {
        folders.append(folder);
        filters.append(filter);
        open();
        return next(openPaths);
    }
    bool askYesNo(QWidget*, const QString& title, const QString& question) override {
        yesNoQuestions.append({title, question});
        open();
        return !yesNoAnswers.isEmpty() && yesNoAnswers.takeFirst();
    }
    // As the real dialog does, a new name without a suffix gets the default one.
    std::optional<QString> saveFileName(QWidget*, const QString& folder, const QString& filter,
                                        const QString& defaultSuffix) override {
        folders.append(folder);
        filters.append(filter);
        defaultSuffixes.append(defaultSuffix);
        open();
        std::optional<QString> path = next(savePaths);
        if (path && !defaultSuffix.isEmpty() && QFileInfo(*path).suffix().isEmpty() &&
            !QFileInfo::exists(*path))
            *path += u'.' + defaultSuffix;
        return path;
    }

    QList<Message> messages;
    QList<QStringList> questions; // title, prompt, proposal
    QStringList filters;
    QStringList folders;               // where each file dialog started
    QStringList defaultSuffixes;       // of each save dialog
    QList<QStringList> yesNoQuestions; // title, question
    QList<bool> yesNoAnswers;          // No when empty
    QList<std::optional<QString>> answers;
    QList<std::optional<QString>> openPaths;
    QList<std::optional<QString>> savePaths;
    std::function<void()> whileOpen;

private:
    void open() const {
        if (whileOpen)
            whileOpen();
    }

    static std::optional<QString> next(QList<std::optional<QString>>& queue) {
        return queue.isEmpty() ? std::nullopt : queue.takeFirst();
    }
};
