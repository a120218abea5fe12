#pragma once

#include <QDBusConnection>
#include <QObject>
#include <functional>
#include <optional>

class QSystemTrayIcon;

// Shows a message on the desktop through the freedesktop notification service
// (org.freedesktop.Notifications on the bus `openBus` gives, as critical, so it stays until
// dismissed). The bus is opened at the first message, not at the program's start. The call
// never blocks the window: where no service answers (no bus, none registered, an error
// reply) the message goes to `fallback` instead (the tray icon's balloon, by default).
class DesktopNotifier final : public QObject {
    Q_OBJECT

public:
    using BusOpener = std::function<QDBusConnection()>;
    using Fallback = std::function<void(const QString& summary, const QString& body)>;

    explicit DesktopNotifier(BusOpener openBus, Fallback fallback = {}, QObject* parent = nullptr);

    void notify(const QString& summary, const QString& body);

private:
    void showInTray(const QString& summary, const QString& body);

    BusOpener m_openBus;
    std::optional<QDBusConnection> m_bus;
    Fallback m_fallback;
    QSystemTrayIcon* m_tray = nullptr;
};
