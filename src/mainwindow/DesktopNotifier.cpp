/*
 * Sends a message to the desktop's notification service and falls back to another way when that
 * fails. A missing bus is noticed at once, inside notify, while an error reply arrives later
 * through the event loop, so the fallback may run after notify has returned. The bus connection
 * and the tray icon are made on first need and then kept.
 */
#include "DesktopNotifier.h"

#include "platform/ProductInfo.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QSystemTrayIcon>
#include <QVariantMap>

namespace {

// Also the name of the interface, so it is passed twice when the call is made.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// The service expects the urgency as a single byte; an int would travel as another D-Bus type.
constexpr uchar kCriticalUrgency = 2;
constexpr int kServerDecidesTimeout = -1;

} // namespace

DesktopNotifier::DesktopNotifier(BusOpener openBus, Fallback fallback, QObject* parent)
    : QObject(parent)
    , m_openBus(std::move(openBus))
    , m_fallback(std::move(fallback)) {
    if (!m_fallback)
        m_fallback = [this](const QString& summary, const QString& body) {
            showInTray(summary, body);
        };
}

void DesktopNotifier::notify(const QString& summary, const QString& body) {
    if (!m_bus)
        m_bus = m_openBus();
    if (!m_bus->isConnected()) {
        m_fallback(summary, body);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(kCriticalUrgency)}};
    // The order and C++ types of these arguments form the call's D-Bus signature, hence uint(0).
    // That zero replaces no earlier notification, so a new alarm does not overwrite the last.
    call << ProductInfo::productName() << uint(0) << QStringLiteral("dialog-warning") << summary
         << body << QStringList() << hints << kServerDecidesTimeout;
    // As a child of the notifier, the watcher goes with it, and a reply after that calls nothing.
    auto* watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, summary, body] {
        // Deleted later because its own signal is still being handled.
        watcher->deleteLater();
        if (watcher->isError())
            m_fallback(summary, body);
    });
}

void DesktopNotifier::showInTray(const QString& summary, const QString& body) {
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return; // the window's own urgency hint and mark remain
    // A balloon needs an icon in the tray; it stays for the run once made.
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(QApplication::windowIcon(), this);
        m_tray->setToolTip(ProductInfo::productName());
        m_tray->show();
    }
    m_tray->showMessage(summary, body, QSystemTrayIcon::Critical);
}
