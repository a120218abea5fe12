#pragma once

#include "platform/EventPump.h"
#include "settings/ConfigurationUpload.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// How far File > Open has come: the file's name, "value n of 40" with a bar, and Cancel.
// Application-modal while the Open runs, so the operator's input reaches this dialog alone,
// also during the link's waits (EventPump::ModalInput). Cancel (also Escape and the close
// button) asks the upload to stop after the command in flight; only the Open takes the dialog
// down.
class OpenProgress final : public QDialog, public ConfigurationUpload::Progress {
    Q_OBJECT

public:
    OpenProgress(const QString& fileName, QWidget* parent);

    void reached(int values) override;
    bool stopRequested() override { return m_stopRequested; }
    // How many values the upload had taken when it last said.
    int valuesReached() const { return m_values; }

    QPushButton* cancelButton() const { return m_cancel; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_label;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    QString m_fileName;
    int m_values = 0;
    bool m_stopRequested = false;
    EventPump::ModalInput m_input;
};
