#pragma once

#include <QDBusConnection>
#include <QObject>
#include <functional>

class QSystemTrayIcon;

// Shows a message on the desktop through the freedesktop notification service
// (org.freedesktop.Notifications on `bus`, as critical, so it stays until dismissed). The call
// never blocks the window: where no service answers (no bus, none registered, an error
// reply) the message goes to `fallback` instead (the tray icon's balloon, by default).
class DesktopNotifier final : public QObject {
    Q_OBJECT

public:
    using Fallback = std::function<void(const QString& summary, const QString& body)>;

    explicit DesktopNotifier(QDBusConnection bus, Fallback fallback = {},
                             QObject* parent = nullptr);

    void notify(const QString& summary, const QString& body);

private:
    void showInTray(const QString& summary, const QString& body);

    QDBusConnection m_bus;
    Fallback m_fallback;
    QSystemTrayIcon* m_tray = nullptr;
};
