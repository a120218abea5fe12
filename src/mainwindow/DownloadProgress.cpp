/*
 * Turns the first letter of each outgoing command into a step number, a line of text and a bar
 * position. The constructor notes the start time and subscribes to the link's traffic. From then
 * on onSent updates the label and the bar even while the dialog is hidden, so it shows the current
 * step as soon as showIfLong brings it up.
 */
#include "DownloadProgress.h"

#include "link/DeviceLink.h"
#include "link/TrafficTap.h"
#include "platform/ProductInfo.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

DownloadProgress::DownloadProgress(DeviceLink& link, QWidget* parent)
    : QDialog(parent)
    , m_link(link)
    , m_label(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_startedAt(link.clock().now()) {
    setObjectName(QStringLiteral("frmDownloadProgress"));
    setWindowTitle(ProductInfo::productName());
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_bar->setRange(0, kSteps);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    connect(&m_link.traffic(), &TrafficTap::sent, this, &DownloadProgress::onSent);
}

void DownloadProgress::showIfLong() {
    // The comparison is strict: at exactly 500 ms the dialog stays hidden, at 501 ms it appears.
    // Once it is visible the clock is not read again.
    if (!isVisible() && m_link.clock().now() - m_startedAt > kShowAfter)
        show();
}

void DownloadProgress::onSent(const QByteArray& command) {
    // Each step begins with a command of its own; the steps only go forward.
    const char letter = command.isEmpty() ? '\0' : command.front();
    const int step = letter == 'Q'                                     ? 2
                     : letter == 'S' || letter == 'U' || letter == 'W' ? 3
                     : letter == 'G'                                   ? 4
                                                                       : 1;
    // Letters not listed above, and an empty command, map to 1, so one sent after 'Q' gives max(2,
    // 1) = 2 and the bar does not move back. The result is at least 1, which keeps m_step - 1 a
    // valid index into kWhat.
    m_step = std::max(m_step, step);
    static const char* const kWhat[kSteps] = {"Direct Control", "waiting for its state record",
                                              "taking its settings", "sending the head home"};
    m_label->setText(QStringLiteral("Reading the Orvane Module's state: step %1 of %2, %3")
                         .arg(m_step)
                         .arg(kSteps)
                         .arg(QLatin1String(kWhat[m_step - 1])));
    m_bar->setValue(m_step);
    showIfLong();
}
