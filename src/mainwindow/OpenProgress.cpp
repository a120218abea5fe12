/*
 * Shows an upload's progress and, through a filter on the whole application, holds the operator's
 * input to this one dialog while it lives. The button, Escape, the dialog's own close and a close
 * of the parent window all end in reject(), which only raises a flag. The upload learns of it by
 * asking stopRequested() and reports its progress through reached(), so the dialog stays up until
 * its owner destroys it.
 */
#include "OpenProgress.h"

#include "platform/ProductInfo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// What the operator does to a window with keys, mouse, wheel, touch or pen, and what that
// starts (shortcuts, context menus, drops).
bool isOperatorInput(QEvent::Type type) {
    // Painting, timers and close requests fall to the default, so the other windows keep drawing
    // and can still be asked to close.
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

OpenProgress::OpenProgress(const QString& fileName, QWidget* parent)
    : QDialog(parent)
    , m_label(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
    , m_fileName(fileName) {
    setObjectName(QStringLiteral("frmOpenProgress"));
    setWindowTitle(ProductInfo::productName());
    m_cancel->setObjectName(QStringLiteral("cmdCancelOpen"));
    m_bar->setRange(0, ConfigurationUpload::kValues);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    connect(m_cancel, &QPushButton::clicked, this, &OpenProgress::reject);
    // Gives the label its first text and the bar its start before the dialog is shown.
    reached(0);
    qApp->installEventFilter(this);
    if (parent) {
        // cursor() also answers with an inherited pointer, so the attribute tells whether the
        // parent had one of its own; if not, the destructor unsets the pointer instead of fixing
        // the inherited one.
        if (parent->testAttribute(Qt::WA_SetCursor))
            m_parentCursor = parent->cursor();
        parent->setCursor(Qt::BusyCursor);
    }
}

OpenProgress::~OpenProgress() {
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    if (m_parentCursor)
        parent->setCursor(*m_parentCursor);
    else
        parent->unsetCursor();
}

bool OpenProgress::eventFilter(QObject* watched, QEvent* event) {
    const QWidget* widget = qobject_cast<QWidget*>(watched);
    const QWindow* window = qobject_cast<QWindow*>(watched);
    // Input reaches the native window first and its widgets after, so both must be let through or
    // the Cancel button would get nothing. The handle is null until the native window exists,
    // hence the test of the window before the comparison.
    const bool ours = (widget && widget->window() == this) || (window && window == windowHandle());
    if (ours)
        return false;
    // The window behind the Open is being closed: the program is to end soon.
    if (event->type() == QEvent::Close && widget && widget == parentWidget()) {
        m_windowClosing = true;
        reject();
        // The close still goes to the parent, which decides on it; the stop is requested either
        // way.
        return false;
    }
    return isOperatorInput(event->type());
}

void OpenProgress::reached(int values) {
    m_values = values;
    m_bar->setValue(values);
    // After a stop request the bar may still move, but the label keeps its stopping message.
    if (!m_stopRequested)
        m_label->setText(QStringLiteral("Sending %1 to the Orvane Module: value %2 of %3")
                             .arg(m_fileName)
                             .arg(values)
                             .arg(ConfigurationUpload::kValues));
}

// The base class's reject() is deliberately not called, as it would hide the dialog while a
// command is still under way. Repeated requests change nothing.
void OpenProgress::reject() {
    if (m_stopRequested)
        return;
    m_stopRequested = true;
    m_cancel->setEnabled(false);
    m_label->setText(QStringLiteral("Stopping after the command under way…"));
}

void OpenProgress::closeEvent(QCloseEvent* event) {
    // Refusing the event keeps the dialog on screen; the request counts as Cancel.
    event->ignore();
    reject();
}
