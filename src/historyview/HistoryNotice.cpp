/*
 * Shows each notice of the history in a message box of its own. The constructor first goes through
 * the notices already there and then listens for new ones, so those from before the window existed
 * are shown too.
 */
#include "HistoryNotice.h"

#include "history/AlarmHistory.h"
#include "platform/ProductInfo.h"

#include <QMessageBox>

HistoryNotice::HistoryNotice(AlarmHistory& history, QWidget& window)
    : QObject(&window)
    , m_window(window) {
    for (const QString& text : history.notices())
        show(text);
    connect(&history, &AlarmHistory::noticeAdded, this, &HistoryNotice::show);
}

void HistoryNotice::show(const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Warning, ProductInfo::productName(), text,
                                QMessageBox::Ok, &m_window);
    box->setObjectName(QStringLiteral("historyNotice"));
    // The box outlives this function and deletes itself when closed, so boxes do not pile up under
    // the window.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}
