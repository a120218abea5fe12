#pragma once

#include "platform/EventPump.h"
#include "settings/ConfigurationUpload.h"

#include <QCursor>
#include <QDialog>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

// How far File > Open has come: the file's name, "value n of 40" with a bar, and Cancel.
// While the Open runs the operator's input reaches this dialog alone, also during the link's
// waits (EventPump::InputTaken): input aimed at any other window is refused. Cancel (also
// Escape and the dialog's close button) asks the upload to stop after the command in flight;
// only the Open takes the dialog down. A close request on the window behind it goes through
// (the window decides), and the Open is cancelled with it, so that the program can end soon.
// Not modal: a window blocked by a modal one would never see its close request.
class OpenProgress final : public QDialog, public ConfigurationUpload::Progress {
    Q_OBJECT

public:
    // While it lives, the busy pointer stands over `parent` (the window the Open works on).
    OpenProgress(const QString& fileName, QWidget* parent);
    ~OpenProgress() override;

    void reached(int values) override;
    bool stopRequested() override { return m_stopRequested; }
    // The stop came with a close request on the window behind the dialog: nothing more is to
    // be asked of the operator.
    bool isWindowClosing() const { return m_windowClosing; }
    // How many values the upload had taken when it last said.
    int valuesReached() const { return m_values; }

    QPushButton* cancelButton() const { return m_cancel; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_label;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    QString m_fileName;
    int m_values = 0;
    bool m_stopRequested = false;
    bool m_windowClosing = false;
    // The parent's own pointer before the Open, to put back.
    std::optional<QCursor> m_parentCursor;
    EventPump::InputTaken m_input;
};
