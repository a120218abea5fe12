/*
 * Lists the traffic that a tap reports in a read-only text view. Showing the window connects it to
 * the tap and hiding it disconnects it, so nothing is recorded in between. Each chunk goes through
 * append, which stamps it, cuts it into pieces and makes the bytes readable. The view's text is
 * the only store: lines and saveToFile read it back, so they see just what has not been cleared or
 * pushed out.
 */
#include "TrafficMonitor.h"

#include "dialogs/UserDialogs.h"
#include "link/TrafficTap.h"
#include "platform/ProductInfo.h"
#include "platform/SafeFileWriter.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

TrafficMonitor::TrafficMonitor(TrafficTap& tap, UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_tap(tap)
    , m_dialogs(dialogs)
    , m_log(new QPlainTextEdit(this))
    , m_pause(new QPushButton(QStringLiteral("&Pause"), this)) {
    setObjectName(QStringLiteral("frmTrafficMonitor"));
    setWindowTitle(QStringLiteral("Traffic Monitor - ") + ProductInfo::productName());
    m_log->setReadOnly(true);
    // Beyond this count the view drops its oldest lines. Each appended piece is one line, since
    // printable turns line breaks into hex.
    m_log->setMaximumBlockCount(kKeptLines);
    m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    m_log->setFont(fixed);
    // The button's checked state is itself the pause flag that append reads.
    m_pause->setCheckable(true);
    auto* clearButton = new QPushButton(QStringLiteral("&Clear"), this);
    auto* saveButton = new QPushButton(QStringLiteral("&Save..."), this);
    connect(clearButton, &QPushButton::clicked, this, &TrafficMonitor::clear);
    connect(saveButton, &QPushButton::clicked, this, &TrafficMonitor::saveToFile);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pause);
    buttons->addWidget(clearButton);
    buttons->addStretch();
    buttons->addWidget(saveButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_log);
    layout->addLayout(buttons);
    resize(520, 360);
}

QString TrafficMonitor::printable(const QByteArray& bytes) {
    QString text;
    for (const char c : bytes) {
        // A plain char may be signed, which would make bytes from 0x80 up negative; as unsigned,
        // 0xE9 is 233 and is written "<E9>".
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f)
            text += QLatin1Char(c);
        else
            text += QStringLiteral("<%1>").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    }
    return text;
}

QStringList TrafficMonitor::lines() const {
    // Skipping empty parts makes an empty log an empty list, not a list with one empty string.
    return m_log->toPlainText().split(u'\n', Qt::SkipEmptyParts);
}

void TrafficMonitor::append(const char* direction, const QByteArray& bytes) {
    // Traffic that arrives during a pause is dropped, not held back for later.
    if (m_pause->isChecked())
        return;
    const QString stamp = QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    // All pieces of a chunk share one stamp: 150 bytes give lines of 64, 64 and 22. Setting the
    // three arguments in a single call keeps a "%1" among the bytes from being taken for a
    // placeholder.
    for (qsizetype from = 0; from < bytes.size(); from += kBytesPerLine) {
        m_log->appendPlainText(QStringLiteral("%1 %2 %3")
                                   .arg(stamp, QLatin1StringView(direction),
                                        printable(bytes.mid(from, kBytesPerLine))));
    }
}

void TrafficMonitor::clear() {
    m_log->clear();
}

void TrafficMonitor::saveToFile() {
    const auto path = m_dialogs.saveFileName(
        this, QDir::currentPath(), QStringLiteral("Text files (*.txt)"), QStringLiteral("txt"));
    if (!path || path->isEmpty())
        return;
    // The log is read after the name is chosen, so it includes lines added up to then. The added
    // line break ends the last line.
    const QByteArray text = m_log->toPlainText().toUtf8() + '\n';
    if (const auto failure = SafeFileWriter::write(*path, text))
        m_dialogs.showMessage(this, ProductInfo::productName(),
                              QStringLiteral("The traffic could not be saved: ") + failure->text,
                              UserDialogs::Icon::Error);
}

void TrafficMonitor::showEvent(QShowEvent* event) {
    // A show event can come again without a hide before it; a second pair of connections would
    // list everything twice.
    if (m_listening.isEmpty()) {
        m_listening << connect(&m_tap, &TrafficTap::sent, this,
                               [this](const QByteArray& b) { append("->", b); });
        m_listening << connect(&m_tap, &TrafficTap::received, this,
                               [this](const QByteArray& b) { append("<-", b); });
    }
    QWidget::showEvent(event);
}

void TrafficMonitor::hideEvent(QHideEvent* event) {
    for (const auto& connection : std::as_const(m_listening))
        disconnect(connection);
    // The emptied list is what lets the next showEvent connect again.
    m_listening.clear();
    QWidget::hideEvent(event);
}

void TrafficMonitor::closeEvent(QCloseEvent* event) {
    emit closed();
    QWidget::closeEvent(event);
}
