#include "DisplayConnection.h"

#include <QList>
#include <cstdio>
#include <cstdlib>

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

// Messages of the platform plugin while it connects: replayed when it succeeds, summed up in
// one line when it fails.
QList<HeldMessage> heldMessages;

bool isSet(const char* variable) {
    return !qEnvironmentVariableIsEmpty(variable);
}

[[noreturn]] void endWithoutDisplay(const QString& fatalText) {
    QString cause;
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("QT_QPA_PLATFORM")) {
        cause = QStringLiteral("no display to show the window on (DISPLAY is not set)");
    } else {
        // The plugin's own warning says which display failed; the fatal text only that the
        // plugin could not start.
        cause = fatalText.trimmed();
        for (const HeldMessage& message : std::as_const(heldMessages))
            if (message.category.startsWith("qt.qpa") && message.type != QtDebugMsg) {
                cause = message.text.trimmed();
                break;
            }
        cause = QStringLiteral("cannot open a window: ") + cause;
    }
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                 qPrintable(cause));
    std::fflush(stderr);
    std::_Exit(1);
}

void holdWhileConnecting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg)
        endWithoutDisplay(text);
    heldMessages.append({type, QByteArray(context.category ? context.category : "default"), text});
}

} // namespace

namespace DisplayConnection {

std::unique_ptr<QApplication> openOrExit(int& argc, char* argv[]) {
    const QtMessageHandler previous = qInstallMessageHandler(holdWhileConnecting);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    for (const HeldMessage& message : std::as_const(heldMessages))
        qt_message_output(message.type,
                          QMessageLogContext(nullptr, 0, nullptr, message.category.constData()),
                          message.text);
    heldMessages.clear();
    return application;
}

} // namespace DisplayConnection
