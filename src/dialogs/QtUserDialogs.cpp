/*
 * Asks the operator through modal Qt Widgets boxes and turns Qt's ways of saying "cancelled" (an
 * empty path, a false flag, a rejected dialog) into an empty optional, so callers test one thing.
 */
#include "QtUserDialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

QMessageBox::Icon toQt(UserDialogs::Icon icon) {
    switch (icon) {
    case UserDialogs::Icon::Information:
        return QMessageBox::Information;
    case UserDialogs::Icon::Error:
        return QMessageBox::Critical;
    case UserDialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Qt's static file dialog returns an empty string on Cancel, which becomes nothing here; a
// non-empty path passes unchanged.
std::optional<QString> chosen(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace

void QtUserDialogs::showMessage(QWidget* parent, const QString& title, const QString& text,
                                Icon icon) {
    QMessageBox box(toQt(icon), title, text, QMessageBox::Ok, parent);
    box.exec();
}

std::optional<QString> QtUserDialogs::askText(QWidget* parent, const QString& title,
                                              const QString& prompt, const QString& proposal) {
    // Tells Cancel from OK on an empty box, since both can leave the returned text empty.
    bool ok = false;
    const QString answer =
        QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, proposal, &ok);
    if (!ok)
        return std::nullopt;
    return answer;
}

std::optional<QString> QtUserDialogs::openFileName(QWidget* parent, const QString& folder,
                                                   const QString& filter) {
    return chosen(QFileDialog::getOpenFileName(parent, QString(), folder, filter));
}

bool QtUserDialogs::askYesNo(QWidget* parent, const QString& title, const QString& question) {
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setDefaultButton(QMessageBox::No);
    // Only Yes counts as consent: Escape or closing the box gives another result and so reads as
    // No.
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtUserDialogs::saveFileName(QWidget* parent, const QString& folder,
                                                   const QString& filter,
                                                   const QString& defaultSuffix) {
    // The static getSaveFileName() cannot take a default suffix.
    QFileDialog dialog(parent, QString(), folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // With the suffix "ovs", a typed "backup" comes back as "backup.ovs", while "backup.txt" keeps
    // its own ending.
    dialog.setDefaultSuffix(defaultSuffix);
    // The emptiness test also guards constFirst() below, which must not be called on an empty
    // list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return chosen(dialog.selectedFiles().constFirst());
}
