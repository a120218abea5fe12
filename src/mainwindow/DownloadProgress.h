#pragma once

#include <QDialog>
#include <chrono>

class DeviceLink;
class QLabel;
class QProgressBar;

// The state download's progress, for a download that lasts longer than kShowAfter: which of its
// four steps it has reached (Direct Control, the state record, the settings shown, the head sent
// home), told by the commands it sends, with a bar. It appears at the first command sent after
// kShowAfter on the link's clock (the "Q" after the drain), so a download that makes no waits
// shows nothing; it goes with the download. It takes no input and does not take the focus:
// there is nothing to cancel.
class DownloadProgress final : public QDialog {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kShowAfter{500};
    static constexpr int kSteps = 4;

    DownloadProgress(DeviceLink& link, QWidget* parent);

private:
    void onSent(const QByteArray& command);

    DeviceLink& m_link;
    QLabel* m_label;
    QProgressBar* m_bar;
    std::chrono::nanoseconds m_startedAt;
    int m_step = 0;
};
