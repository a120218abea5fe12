#pragma once

#include "platform/EventPump.h"

#include <QDialog>
#include <chrono>

class DeviceLink;
class QLabel;
class QProgressBar;

// The state download's progress, for a download that lasts longer than kShowAfter: which of its
// four steps it has reached (Direct Control, the state record, the settings shown, the head sent
// home), told by the commands it sends, with a bar. It appears once kShowAfter has passed on the
// link's clock: at the next command sent, or while the link waits (it looks at every pass of
// the window's event pump, EventPump::Watch), so a download that makes no waits shows nothing; it
// goes with the download. It takes no input and does not take the focus: there is nothing to
// cancel.
class DownloadProgress final : public QDialog {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kShowAfter{500};
    static constexpr int kSteps = 4;

    DownloadProgress(DeviceLink& link, QWidget* parent);

private:
    void onSent(const QByteArray& command);
    void showIfLong();

    DeviceLink& m_link;
    QLabel* m_label;
    QProgressBar* m_bar;
    std::chrono::nanoseconds m_startedAt;
    int m_step = 0;
    EventPump::Watch m_watch{[this] {
        showIfLong();
    }};
};
