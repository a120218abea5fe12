#include "OpenProgress.h"

#include "platform/ProductInfo.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

OpenProgress::OpenProgress(const QString& fileName, QWidget* parent)
    : QDialog(parent)
    , m_label(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
    , m_fileName(fileName) {
    setObjectName(QStringLiteral("frmOpenProgress"));
    setWindowTitle(ProductInfo::productName());
    setWindowModality(Qt::ApplicationModal);
    m_cancel->setObjectName(QStringLiteral("cmdCancelOpen"));
    m_bar->setRange(0, ConfigurationUpload::kValues);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    connect(m_cancel, &QPushButton::clicked, this, &OpenProgress::reject);
    reached(0);
}

void OpenProgress::reached(int values) {
    m_values = values;
    m_bar->setValue(values);
    if (!m_stopRequested)
        m_label->setText(QStringLiteral("Sending %1 to the Orvane Module: value %2 of %3")
                             .arg(m_fileName)
                             .arg(values)
                             .arg(ConfigurationUpload::kValues));
}

void OpenProgress::reject() {
    if (m_stopRequested)
        return;
    m_stopRequested = true;
    m_cancel->setEnabled(false);
    m_label->setText(QStringLiteral("Stopping after the command under way…"));
}

void OpenProgress::closeEvent(QCloseEvent* event) {
    event->ignore();
    reject();
}
