#pragma once

#include <QStringList>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;
class TrafficTap;
class UserDialogs;

// A separate window listing every line sent to the board and every chunk received from it,
// with a millisecond time stamp, the direction, printable text as it is and other bytes in
// hex. A chunk longer than kBytesPerLine is listed over several lines, so that the newest
// kKeptLines lines it keeps stay within a few megabytes even when a device floods the line.
// It only listens while it is open, and never changes what is sent or when.
class TrafficMonitor final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kKeptLines = 5000;
    static constexpr qsizetype kBytesPerLine = 64;

    TrafficMonitor(TrafficTap& tap, UserDialogs& dialogs, QWidget* parent = nullptr);

    // "A123<0D>": printable ASCII as it is, every other byte as <hex>.
    static QString printable(const QByteArray& bytes);
    QStringList lines() const;

signals:
    void closed();

public slots:
    void clear();
    void saveToFile();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void append(const char* direction, const QByteArray& bytes);

    TrafficTap& m_tap;
    UserDialogs& m_dialogs;
    QPlainTextEdit* m_log;
    QPushButton* m_pause;
    QList<QMetaObject::Connection> m_listening;
};
